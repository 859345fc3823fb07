#pragma once
// Who this process runs as, read once from its token: the user's SID, and the
// default owner of the objects it creates (the same SID, or Administrators
// in an elevated process). Files and pipes are "this user's" when one of the
// two owns them.
#include <windows.h>

#include <string>
#include <vector>

namespace platform::win32 {

class ProcessUser {
public:
    // The process's user; empty SIDs when its token cannot be read.
    static const ProcessUser& Current();

    bool Ok() const { return !user_.empty(); }
    // The SID as Windows passes it (a PSID), valid as long as the process.
    void* UserSid() const { return const_cast<unsigned char*>(user_.data()); }
    // "S-1-5-21-...": the user's SID in its text form.
    const std::wstring& UserSidText() const { return userText_; }
    // True when `sid` (a PSID) is this user or the default owner of new objects.
    bool Owns(const void* sid) const;
    // True when `sid` is this user.
    bool IsUser(const void* sid) const;

private:
    std::vector<unsigned char> user_;
    std::vector<unsigned char> owner_;
    std::wstring userText_;
};

// A security descriptor that admits this user alone: the user owns the
// object and is the one entry of its access list, which nothing inherited
// from a folder extends. For the files and the pipe that are the user's own.
class UserOnlySecurity {
public:
    UserOnlySecurity();
    UserOnlySecurity(const UserOnlySecurity&) = delete;
    UserOnlySecurity& operator=(const UserOnlySecurity&) = delete;

    bool Ok() const { return ok_; }
    // For CreateFileW and CreateNamedPipeW; null when !Ok().
    SECURITY_ATTRIBUTES* Attributes() { return ok_ ? &attributes_ : nullptr; }

private:
    std::vector<unsigned char> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool ok_ = false;
};

// The owner of the object behind `handle` (a file, a folder, a pipe, opened
// with READ_CONTROL) is this user.
bool OwnedByProcessUser(void* handle);

}  // namespace platform::win32
