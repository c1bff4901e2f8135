// The process's resident memory as the kernel reports it.
#pragma once

// VmRSS of /proc/self/status in kilobytes; -1 when it cannot be read.
long residentKilobytes();
