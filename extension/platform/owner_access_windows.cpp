// Owner and rights on Windows: the owner and the access list of the object
// (GetSecurityInfo) against the user of the caller's token. Writing counts
// when an entry that is not inherit-only allows it to anyone but the
// caller, the system, the administrators (who may take any file anyway)
// and the owner's own rights.

#include <aclapi.h>
#include <sddl.h>

#include <cstring>

#include "owner_access.h"

#ifdef _MSC_VER
#pragma comment(lib, "advapi32.lib")
#endif

namespace qzplat {
namespace {

constexpr ACCESS_MASK writing_rights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD |
                                       DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                       GENERIC_ALL;

// The token the calling thread acts with: the client's when it
// impersonates one, else the process's. Null on failure.
HANDLE caller_token() {
    HANDLE token = nullptr;
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) return token;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return token;
    return nullptr;
}

// One kind of the token's information in memory for LocalFree, or null.
void* token_information(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
    DWORD size = 0;
    GetTokenInformation(token, kind, nullptr, 0, &size);
    if (size == 0) return nullptr;
    void* data = LocalAlloc(LMEM_FIXED, size);
    if (data != nullptr && !GetTokenInformation(token, kind, data, size, &size)) {
        LocalFree(data);
        return nullptr;
    }
    return data;
}

// The caller's user and the owner its new objects get (the administrators
// group for an elevated administrator on some systems).
struct caller_identity {
    TOKEN_USER* user = nullptr;
    TOKEN_OWNER* owner = nullptr;
    ~caller_identity() {
        if (user != nullptr) LocalFree(user);
        if (owner != nullptr) LocalFree(owner);
    }
    bool learn() {
        HANDLE token = caller_token();
        if (token == nullptr) return false;
        user = static_cast<TOKEN_USER*>(token_information(token, TokenUser));
        owner = static_cast<TOKEN_OWNER*>(token_information(token, TokenOwner));
        CloseHandle(token);
        return user != nullptr && owner != nullptr;
    }
    bool is_caller(PSID sid) const {
        return EqualSid(sid, user->User.Sid) || EqualSid(sid, owner->Owner);
    }
};

bool trusted(const caller_identity& caller, PSID sid) {
    return caller.is_caller(sid) || IsWellKnownSid(sid, WinLocalSystemSid) ||
           IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
           IsWellKnownSid(sid, WinCreatorOwnerRightsSid);
}

bool others_may_write(const caller_identity& caller, PACL list) {
    // No list at all lets everyone do everything.
    if (list == nullptr) return true;
    for (DWORD i = 0; i < list->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(list, i, &entry)) return true;
        const auto* header = static_cast<ACE_HEADER*>(entry);
        if ((header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if ((allowed->Mask & writing_rights) == 0) continue;
        if (!trusted(caller, const_cast<DWORD*>(&allowed->SidStart))) return true;
    }
    return false;
}

}  // namespace

int query_owner_access(file_handle handle, owner_access* access) noexcept {
    caller_identity caller;
    if (!caller.learn()) return 0;
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD result = GetSecurityInfo(handle, SE_FILE_OBJECT,
                                         OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                         &owner, nullptr, &list, nullptr, &descriptor);
    if (result != ERROR_SUCCESS) {
        SetLastError(result);
        return 0;
    }
    access->owned_by_caller = owner != nullptr && caller.is_caller(owner);
    access->writable_by_others = others_may_write(caller, list);
    LocalFree(descriptor);
    return 1;
}

int create_private_directory(const wide_char* path) noexcept {
    // Full control, inherited by what is made inside, for the owner (through
    // the owner's-rights entry, so that the owner's implicit rights to the
    // list are no more than these) and the system; the parent's entries not
    // inherited.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:P(A;OICI;FA;;;OW)(A;OICI;FA;;;SY)", SDDL_REVISION_1, &descriptor, nullptr)) {
        return 0;
    }
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const BOOL made = ::CreateDirectoryW(path, &attributes);
    const DWORD error = GetLastError();
    LocalFree(descriptor);
    SetLastError(error);
    return made ? 1 : 0;
}

size_t caller_user_tag(char* text, size_t capacity) noexcept {
    caller_identity caller;
    if (!caller.learn()) return 0;
    char* sid_text = nullptr;
    if (!ConvertSidToStringSidA(caller.user->User.Sid, &sid_text)) return 0;
    const size_t length = std::strlen(sid_text);
    const bool fits = length < capacity;
    if (fits) std::memcpy(text, sid_text, length + 1);
    LocalFree(sid_text);
    return fits ? length : 0;
}

}  // namespace qzplat
