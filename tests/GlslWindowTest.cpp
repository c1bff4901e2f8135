// GLSL programs on the real driver: loading, linking, drawing, location caching, setters and every failure line.
// Shader caches, programs and the "GLSL " line live for the whole process, and each CTest test runs in a
// process of its own, so each test sees a fresh run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "base/GlFunctions.h"
#include "base/Program.h"
#include "base/Shader.h"
#include "base/ShaderFunctions.h"
#include "tests/support/GlWindow.h"

using base::Program;
using testing_support::GlWindow;
using testing_support::Pixel;
namespace fs = std::filesystem;

namespace {

// Both stages in one file: a flat colour from a uniform, scaled by a per-vertex brightness.
const char* flatSource = R"(#ifdef VERTEX_SHADER
attribute float brightness;
varying float shade;
void main()
{
    shade = brightness;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
#endif
#ifdef FRAGMENT_SHADER
uniform vec4 colour;
uniform float unused;
varying float shade;
void main()
{
    gl_FragColor = colour * shade;
}
#endif
)";

// Calls through the entry points that the tests count.
int useProgramCalls = 0;
// Counts glUniform1f and glUniform4f calls together; tests reset it just before the setters they
// check.
int uniformCalls = 0;
// The driver's entry points that the counting wrappers forward to. They are filled in SetUp before
// the counting lookup is installed.
PFNGLUSEPROGRAMPROC realUseProgram = nullptr;
PFNGLUNIFORM1FPROC realUniform1f = nullptr;
PFNGLUNIFORM4FPROC realUniform4f = nullptr;

// APIENTRY gives the wrappers the calling convention of the GL pointer types, so they can stand in
// the engine's function table.
void APIENTRY countedUseProgram(GLuint program)
{
    ++useProgramCalls;
    realUseProgram(program);
}
void APIENTRY countedUniform1f(GLint at, GLfloat x)
{
    ++uniformCalls;
    realUniform1f(at, x);
}
void APIENTRY countedUniform4f(GLint at, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    ++uniformCalls;
    realUniform4f(at, x, y, z, w);
}

// The plain lookup: SDL's address for the name, cast to the engine's function type.
base::GlFunction sdlLookup(const char* name)
{
    return reinterpret_cast<base::GlFunction>(SDL_GL_GetProcAddress(name));
}

// Returns the counting wrappers for the three names and SDL's address for every other name. The
// engine's table only holds the wrappers if it is fetched while this lookup is installed.
base::GlFunction countingLookup(const char* name)
{
    const std::string wanted(name);
    if (wanted == "glUseProgram") return reinterpret_cast<base::GlFunction>(countedUseProgram);
    if (wanted == "glUniform1f") return reinterpret_cast<base::GlFunction>(countedUniform1f);
    if (wanted == "glUniform4f") return reinterpret_cast<base::GlFunction>(countedUniform4f);
    return sdlLookup(name);
}

// Fails only glCreateShader, so exactly one missing function is reported in the test that installs
// it.
base::GlFunction lookupWithoutCreateShader(const char* name)
{
    return std::string(name) == "glCreateShader" ? nullptr : sdlLookup(name);
}

// Captures stdout around run. The fflush pushes C stdio output that is still buffered into the
// capture before it ends.
std::string capture(const std::function<void()>& run)
{
    testing::internal::CaptureStdout();
    run();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

struct GlslWindow : ::testing::Test {
    GlWindow window;
    fs::path dir;
    std::string glslLine;

    void SetUp() override
    {
        ASSERT_TRUE(window.ok());
        // mkdtemp fills in the Xs in place, so pattern then names the new directory; null means no
        // directory was made.
        char pattern[] = "/tmp/arvex-glsl-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        window.clear();
        // The real entry points are set before the counting lookup goes in, so the wrappers have
        // targets by the first call the engine makes through them.
        realUseProgram = reinterpret_cast<PFNGLUSEPROGRAMPROC>(sdlLookup("glUseProgram"));
        realUniform1f = reinterpret_cast<PFNGLUNIFORM1FPROC>(sdlLookup("glUniform1f"));
        realUniform4f = reinterpret_cast<PFNGLUNIFORM4FPROC>(sdlLookup("glUniform4f"));
        base::setGlFunctionLookup(countingLookup);
        // Builds the expected "GLSL " log line from the driver's own version string, so the log
        // checks match whatever driver runs them.
        glslLine = std::string("GLSL ") + reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION)) + "\n";
    }
    void TearDown() override
    {
        base::setGlFunctionLookup(nullptr);
        // Removes the temporary directory and every shader file written into it.
        fs::remove_all(dir);
    }

    // Writes text to a file in the temporary directory and returns its path. The ofstream is a
    // temporary that closes at the end of the statement, so the file is complete before any load
    // reads it.
    std::string file(const char* name, const std::string& text)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path) << text;
        return path;
    }

    // A quad over the middle of the window.
    static void drawQuad()
    {
        // With blending off the shader's colour is written as it is, whatever its alpha.
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        // x from 312 to 712 and y from 284 to 484: a 400 by 200 quad centred on (512,384), wound
        // counter-clockwise so culling keeps it.
        glVertex2i(312, 284);
        glVertex2i(712, 284);
        glVertex2i(712, 484);
        glVertex2i(312, 484);
        glEnd();
    }
};

} // namespace

// First in the file: the table is fetched once per process.
TEST_F(GlslWindow, ALookupWithoutCreateShaderNamesItOnceAndNothingIsBuilt)
{
    // The fragment stage loads first and the GLSL line follows its loading line. The missing
    // function is named once; the vertex stage then prints only its loading line. The result is
    // the null program with id 0, and setting a uniform on it prints nothing.
    base::setGlFunctionLookup(lookupWithoutCreateShader);
    const std::string path = file("flat.glsl", flatSource);
    Program* program = nullptr;
    const std::string log = capture([&] {
        EXPECT_FALSE(base::loadShaderFunctions());
        program = &base::loadProgram(path.c_str());
        program->use();
        program->setUniform("colour", 1.0f, 0.0f, 0.0f, 1.0f);
    });
    EXPECT_EQ(log, "Loading Fragment Shader " + path + "\n" + glslLine + "Missing OpenGL function glCreateShader\n" +
                       "Loading Vertex Shader " + path + "\n");
    EXPECT_EQ(program, &base::nullProgram());
    EXPECT_EQ(program->id, 0u);
    EXPECT_FALSE(base::loadFragmentShader(path.c_str()).compiled);
}

TEST_F(GlslWindow, AOneFileProgramLinksOnceAndDrawsInTheColourSetByName)
{
    const std::string path = file("flat.glsl", flatSource);
    Program* program = nullptr;
    EXPECT_EQ(capture([&] { program = &base::loadProgram(path.c_str()); }),
              "Loading Fragment Shader " + path + "\n" + glslLine + "Loading Vertex Shader " + path + "\n" +
                  "Shader linked sucessfully\n");
    ASSERT_TRUE(program->linked);
    EXPECT_NE(program->id, 0u);
    EXPECT_EQ(program->name, path);
    EXPECT_TRUE(program->vertex->compiled);
    EXPECT_TRUE(program->fragment->compiled);
    // A second load of the same path returns the same object and prints nothing.
    EXPECT_EQ(capture([&] { EXPECT_EQ(&base::loadProgram(path.c_str()), program); }), "");

    program->use();
    program->setUniform("colour", 0.25f, 0.5f, 1.0f, 1.0f);
    // Attribute locations are set like any other, location 0 included.
    EXPECT_GE(program->location("brightness", true), 0);
    // Set before drawing, so all four vertices take brightness 0.5.
    program->setAttrib("brightness", 0.5f);
    drawQuad();
    base::nullProgram().use();
    window.savePng("glsl_quad.png");

    // Colour (0.25, 0.5, 1) times brightness 0.5 gives (0.125, 0.25, 0.5). Times 255 that is about
    // 32, 64 and 128 at the centre, while (100,100) lies outside the quad and stays cleared.
    const Pixel centre = window.pixel(512, 384);
    EXPECT_NEAR(centre.r, 32, 1);
    EXPECT_NEAR(centre.g, 64, 1);
    EXPECT_NEAR(centre.b, 128, 1);
    const Pixel outside = window.pixel(100, 100);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0);
}

TEST_F(GlslWindow, LocationsAreCachedAndAnUnusedUniformSetsNothing)
{
    Program& program = base::loadProgram(file("flat.glsl", flatSource).c_str());
    program.use();
    EXPECT_EQ(program.location("unused", false), -1);
    EXPECT_EQ(program.locations.at("unused"), -1);
    const int32_t colour = program.location("colour", false);
    EXPECT_GE(colour, 0);
    EXPECT_EQ(program.locations.at("colour"), colour);

    uniformCalls = 0;
    // A cached −1 makes the setter call nothing; a real location costs exactly one glUniform call.
    program.setUniform("unused", 2.0f);
    EXPECT_EQ(uniformCalls, 0);
    program.setUniform("colour", 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(uniformCalls, 1);

    // The copy in use caches on its own: its lookups do not reach the program it came from.
    EXPECT_EQ(base::currentProgram().id, program.id);
    EXPECT_EQ(base::currentProgram().location("brightness", true), program.location("brightness", true));
    // Erasing from the loaded program's cache leaves the copy in use with its own entry.
    program.locations.erase("brightness");
    EXPECT_EQ(base::currentProgram().locations.count("brightness"), 1u);
    EXPECT_EQ(program.locations.count("brightness"), 0u);
    base::nullProgram().use();
}

TEST_F(GlslWindow, UseOfTheProgramInUseMakesNoCallAndSettersOfAnotherDoNothing)
{
    Program& first = base::loadProgram(file("first.glsl", flatSource).c_str());
    Program& second = base::loadProgram(file("second.glsl", flatSource).c_str());
    ASSERT_NE(first.id, second.id);

    useProgramCalls = 0;
    first.use();
    // Using the program already in use makes no glUseProgram call, so two uses count one.
    first.use();
    EXPECT_EQ(useProgramCalls, 1);
    EXPECT_EQ(base::currentProgram().id, first.id);

    uniformCalls = 0;
    // Second is not the program in use. Its setter makes no call, and location gives −1 without
    // caching anything, so its cache stays empty.
    second.setUniform("colour", 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(second.location("colour", false), -1);
    EXPECT_EQ(uniformCalls, 0);
    EXPECT_TRUE(second.locations.empty());

    // Switching to the null program costs one call and leaves program 0 bound on the driver. Using
    // it again costs nothing.
    base::nullProgram().use();
    EXPECT_EQ(useProgramCalls, 2);
    GLint inUse = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &inUse);
    EXPECT_EQ(inUse, 0);
    base::nullProgram().use();
    EXPECT_EQ(useProgramCalls, 2);
}

TEST_F(GlslWindow, ACompileErrorPrintsTheFileAndTheDriverLogAndGivesTheNullProgram)
{
    // The source has no stage guards, so each stage compiles the same invalid text and fails,
    // fragment first.
    const std::string path = file("broken.glsl", "void main() { this is not glsl; }\n");
    Program* program = nullptr;
    const std::string log = capture([&] { program = &base::loadProgram(path.c_str()); });
    EXPECT_EQ(program, &base::nullProgram());

    const std::string fragmentHead = "Loading Fragment Shader " + path + "\n" + glslLine + "Failed to compile " + path + "\n";
    ASSERT_EQ(log.compare(0, fragmentHead.size(), fragmentHead), 0) << log;
    const size_t vertexAt = log.find("Loading Vertex Shader " + path + "\nFailed to compile " + path + "\n");
    ASSERT_NE(vertexAt, std::string::npos) << log;
    // The driver's own words sit between the two, and after the last line.
    const std::string driverLog = log.substr(fragmentHead.size(), vertexAt - fragmentHead.size());
    EXPECT_NE(driverLog.find("error"), std::string::npos) << driverLog;
    EXPECT_EQ(log.find("link"), std::string::npos);
    // Loading the path again prints nothing, so the failed result is kept for that path.
    EXPECT_EQ(capture([&] { base::loadProgram(path.c_str()); }), "");
}

TEST_F(GlslWindow, AMissingFilePrintsBothFailureLinesPerStage)
{
    const std::string path = (dir / "absent.glsl").string();
    Program* program = nullptr;
    const std::string log = capture([&] { program = &base::loadProgram(path.c_str()); });
    // Each stage prints two "Failed to load" lines, and no GLSL line appears.
    EXPECT_EQ(log, "Loading Fragment Shader " + path + "\nFailed to load " + path + "\nFailed to load " + path + "\n" +
                       "Loading Vertex Shader " + path + "\nFailed to load " + path + "\nFailed to load " + path + "\n");
    EXPECT_EQ(program, &base::nullProgram());
}

TEST_F(GlslWindow, AFailedLinkStaysRegisteredAndItsSettersDoNothing)
{
    // Both stages compile, but only the fragment stage has a main.
    const std::string path = file("half.glsl", "#ifdef FRAGMENT_SHADER\nvoid main() { gl_FragColor = vec4(1.0); }\n"
                                               "#else\nfloat helper() { return 1.0; }\n#endif\n");
    Program* program = nullptr;
    const std::string log = capture([&] { program = &base::loadProgram(path.c_str()); });
    EXPECT_NE(log.find("Failed to link program " + path + "\n"), std::string::npos) << log;
    // A failed link still gives a program of its own, not the null program. A reload returns it
    // silently.
    EXPECT_NE(program, &base::nullProgram());
    EXPECT_FALSE(program->linked);
    program->use();
    uniformCalls = 0;
    // The program is in use but not linked, so its setter makes no uniform call.
    program->setUniform("colour", 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(uniformCalls, 0);
    EXPECT_EQ(capture([&] { EXPECT_EQ(&base::loadProgram(path.c_str()), program); }), "");
    base::nullProgram().use();
}

TEST_F(GlslWindow, ASourceThatStartsWithAVersionDirectiveCompiles)
{
    // The version line must stay first, so the stage define goes after it. The program then links
    // and draws pure green.
    const std::string path = file("versioned.glsl", std::string("#version 120\n") + flatSource);
    Program& program = base::loadProgram(path.c_str());
    ASSERT_TRUE(program.linked);
    program.use();
    program.setUniform("colour", 0.0f, 1.0f, 0.0f, 1.0f);
    program.setAttrib("brightness", 1.0f);
    drawQuad();
    base::nullProgram().use();
    const Pixel centre = window.pixel(512, 384);
    EXPECT_EQ((std::vector<int>{centre.r, centre.g, centre.b}), (std::vector<int>{0, 255, 0}));
}

TEST_F(GlslWindow, UnnamedLinkOfACachedPairIsFoundAgainAndNamed)
{
    const std::string path = file("pair.glsl", flatSource);
    base::Shader& vertex = base::loadVertexShader(path.c_str());
    base::Shader& fragment = base::loadFragmentShader(path.c_str());
    // Linking two cached shaders directly gives a linked program with no name.
    Program& unnamed = base::linkProgram(vertex, fragment);
    EXPECT_TRUE(unnamed.linked);
    EXPECT_FALSE(unnamed.name.has_value());
    // Later programs do not move it.
    base::loadProgram(file("other.glsl", flatSource).c_str());
    // Loading by path finds the program already linked from the same two shaders, returns it and
    // gives it the path as its name.
    EXPECT_EQ(&base::loadProgram(path.c_str()), &unnamed);
    EXPECT_EQ(unnamed.name, path);
}
