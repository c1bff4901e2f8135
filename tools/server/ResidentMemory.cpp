// Reads VmRSS from /proc/self/status.
#include "tools/server/ResidentMemory.h"

#include <cstdio>
#include <cstring>

long residentKilobytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    long kilobytes = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            // The number follows the "VmRSS:" label and is in kilobytes. A line that does not
            // parse gives -1.
            if (std::sscanf(line + 6, "%ld", &kilobytes) != 1) kilobytes = -1;
            break;
        }
    }
    std::fclose(status);
    return kilobytes;
}
