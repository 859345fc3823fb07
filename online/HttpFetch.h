#pragma once
// Blocking HTTP GETs for worker threads. Every transfer bypasses caches, uses
// the proxy of the environment (http_proxy, https_proxy, no_proxy, ...),
// gives up after 10 s without a connection or 60 s in all, and refuses a
// reply larger than 1 MiB. Nothing here throws or shows anything: a failed
// fetch yields false and whatever bytes came before the failure.
#include "platform/FileIo.h"

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxReplyBytes = 1024 * 1024;

// GETs `url`, appending the reply to `reply` and writing it to the file at
// `path` (created 0600 or truncated). True when the server ended the reply
// normally. The file is locked while the transfer runs: a second fetch into
// the same file at the same time fails at once, before any request, and
// leaves the first one's bytes alone. Only a plain file of this user is
// written: a link or someone else's file under that name fails the fetch
// before any request. A file that was created stays, even when the transfer
// fails. `written`, when given, receives the identity of the file written,
// for reading back exactly that file.
bool FetchToFile(const std::string& url, const std::string& path, std::string& reply,
                 platform::FileIdentity* written = nullptr);
// The same transfer without a file; the reply is decoded from UTF-8. When
// `httpStatus` is given it receives the reply's status code (0 when none).
bool FetchText(const std::string& url, std::u16string& text, long* httpStatus = nullptr);

// `name` in the user's temporary folder; empty when there is no such folder
// (a fetch into an empty path fails before any request).
std::string ReplyFilePath(std::string_view name);

// Tests only: shorter limits, so that a stalled server is given up quickly.
// Values <= 0 restore the defaults (10000 and 60000 ms).
void SetFetchTimeoutsForTesting(long connectMs, long totalMs);
