#pragma once
// Root passes every permission check. While this guard lives the thread runs without the
// capabilities that override file permissions, so a read-only folder or an unreadable file
// refuses root as well.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pv::test {

class WithoutPermissionOverrides {
public:
    WithoutPermissionOverrides() {
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &=
            ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER);
        syscall(SYS_capset, &m_header, reduced);
    }
    ~WithoutPermissionOverrides() { syscall(SYS_capset, &m_header, m_saved); }
    WithoutPermissionOverrides(const WithoutPermissionOverrides&) = delete;
    WithoutPermissionOverrides& operator=(const WithoutPermissionOverrides&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};

} // namespace pv::test
