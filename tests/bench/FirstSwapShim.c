/* Preloaded into a program to note how long after its launch its first SDL_GL_SwapBuffers returned, and its
   resident memory then. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* The launcher puts its clock reading (seconds since the epoch, as bash's EPOCHREALTIME gives it) in
   ARVEX_LAUNCHED_AT just before it starts the program, and names the file that collects the figures in
   ARVEX_FIRST_SWAP_FILE, which gets one line per run: milliseconds, then resident kilobytes. The program ends
   right after its first swap, so runs can be repeated quickly. */
static long residentKilobytes(void)
{
    long kilobytes = -1;
    char line[256];
    FILE* status = fopen("/proc/self/status", "r");
    if (!status) return -1;
    while (fgets(line, sizeof line, status)) {
        if (strncmp(line, "VmRSS:", 6) == 0) {
            if (sscanf(line + 6, "%ld", &kilobytes) != 1) kilobytes = -1;
            break;
        }
    }
    fclose(status);
    return kilobytes;
}

void SDL_GL_SwapBuffers(void)
{
    /* dlsym returns an object pointer; copying its bits is the portable way to a function pointer. */
    void* symbol = dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    void (*real)(void) = NULL;
    memcpy(&real, &symbol, sizeof real);
    if (real) real();

    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* launched = getenv("ARVEX_LAUNCHED_AT");
    const char* path = getenv("ARVEX_FIRST_SWAP_FILE");
    if (launched && path) {
        const double elapsed = (double)now.tv_sec + (double)now.tv_nsec * 1e-9 - strtod(launched, NULL);
        FILE* file = fopen(path, "a");
        if (file) {
            fprintf(file, "%.3f %ld\n", elapsed * 1000.0, residentKilobytes());
            fclose(file);
        }
    }
    _exit(0);
}
