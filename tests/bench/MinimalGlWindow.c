/* The least an SDL 1.2 OpenGL program does to show a frame: the game's window, cleared and swapped once. */
#include <SDL.h>

#include <GL/gl.h>

int main(int argc, char* argv[])
{
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    /* The same size, depth and flags as the game's window. */
    if (!SDL_SetVideoMode(1024, 768, 32, SDL_OPENGL | SDL_DOUBLEBUF | SDL_HWSURFACE)) {
        SDL_Quit();
        return 1;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapBuffers();
    SDL_Quit();
    return 0;
}
