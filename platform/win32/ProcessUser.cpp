/*
 * Reads the process token once and keeps owned copies of its user and default-owner SIDs, plus the
 * user's SID as text; IsUser and Owns compare a given SID with these copies. UserOnlySecurity
 * builds, from the same user SID, a descriptor whose owner is the user and whose access list holds
 * one full-access entry for that user. OwnedByProcessUser asks Windows for the owner of a handle's
 * object and passes it to Owns.
 */
#include "platform/win32/ProcessUser.h"

#include "platform/win32/UniqueHandle.h"

#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

namespace platform::win32 {
namespace {

// One TOKEN_* class of the process token, as the bytes Windows wrote.
std::vector<unsigned char> TokenPart(HANDLE token, TOKEN_INFORMATION_CLASS what) {
    // The first call, with no buffer, fails but reports the size needed. A size of 0 means the
    // token could not be queried at all, and the result is empty.
    DWORD size = 0;
    GetTokenInformation(token, what, nullptr, 0, &size);
    std::vector<unsigned char> bytes(size);
    if (size == 0 || !GetTokenInformation(token, what, bytes.data(), size, &size)) return {};
    return bytes;
}

// A copy of a SID that lives inside a token buffer.
std::vector<unsigned char> SidCopy(PSID sid) {
    if (!sid || !IsValidSid(sid)) return {};
    const DWORD n = GetLengthSid(sid);
    std::vector<unsigned char> out(n);
    if (!::CopySid(n, out.data(), sid)) return {};
    return out;
}

}  // namespace

const ProcessUser& ProcessUser::Current() {
    // A function-local static: it is built once on first use, and a failed read stays cached as an
    // empty user for the life of the process.
    static const ProcessUser user = [] {
        ProcessUser u;
        HANDLE raw = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return u;
        UniqueHandle token(raw);
        const std::vector<unsigned char> userPart = TokenPart(token.get(), TokenUser);
        const std::vector<unsigned char> ownerPart = TokenPart(token.get(), TokenOwner);
        if (userPart.empty()) return u;
        // The SIDs point into the token buffers, which die with this lambda, so they are copied
        // out.
        u.user_ = SidCopy(reinterpret_cast<const TOKEN_USER*>(userPart.data())->User.Sid);
        if (!ownerPart.empty()) u.owner_ = SidCopy(reinterpret_cast<const TOKEN_OWNER*>(ownerPart.data())->Owner);
        wchar_t* text = nullptr;
        if (!u.user_.empty() && ConvertSidToStringSidW(u.user_.data(), &text)) {
            u.userText_ = text;
            LocalFree(text);
        }
        // Ok() thus means both a usable SID and its text form.
        if (u.userText_.empty()) u.user_.clear();
        return u;
    }();
    return user;
}

bool ProcessUser::IsUser(const void* sid) const {
    return Ok() && sid && IsValidSid(const_cast<void*>(sid)) && EqualSid(const_cast<void*>(sid), UserSid());
}

bool ProcessUser::Owns(const void* sid) const {
    if (IsUser(sid)) return true;
    return sid && !owner_.empty() && IsValidSid(const_cast<void*>(sid)) &&
           EqualSid(const_cast<void*>(sid), const_cast<unsigned char*>(owner_.data()));
}

UserOnlySecurity::UserOnlySecurity() {
    const ProcessUser& user = ProcessUser::Current();
    if (!user.Ok()) return;
    PSID sid = user.UserSid();
    // Room for the ACL header and one allowed entry. The entry's last DWORD is where the SID
    // begins, so that DWORD is replaced by the SID's own length.
    acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid));
    auto* acl = reinterpret_cast<ACL*>(acl_.data());
    // Protected: the folder's inheritable entries do not join the user's.
    ok_ = InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) &&
          AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, sid) &&
          InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
          SetSecurityDescriptorOwner(&descriptor_, sid, FALSE) &&
          SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
          SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
}

bool OwnedByProcessUser(void* handle) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    // Windows allocates the descriptor and `owner` points into it, so Owns runs before LocalFree.
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &sd) !=
        ERROR_SUCCESS)
        return false;
    const bool own = ProcessUser::Current().Owns(owner);
    LocalFree(sd);
    return own;
}

}  // namespace platform::win32
