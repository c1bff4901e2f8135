// Loading a generated ~40 MB text .x model (four skinned meshes, 64 bones, 192 000 keys) from disk with the
// engine's reader and with the Open Asset Import Library, after checking that both see the same model.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "model/XLoader.h"
#include "model/XModel.h"

namespace {

constexpr int Meshes = 4;
// 50,001 / 3 = 16,667 triangles using indices 0 to 50,000, so every vertex belongs to exactly one.
constexpr int VerticesPerMesh = 50001; // every vertex in exactly one triangle: assimp gives each corner its own vertex
constexpr int Bones = 64;
constexpr int WeightsPerVertex = 4;
// 64 bones × 3 key kinds × 1,000 keys = 192,000 keys, the figure sameModelSeen expects.
constexpr int KeysPerKind = 1000;

// The counts that both readers must agree on before either is timed.
struct Totals {
    uint64_t vertices = 0;
    uint64_t triangles = 0;
    uint64_t bones = 0; // skin weight sets summed over meshes
    uint64_t keys = 0;

    bool operator==(const Totals& other) const
    {
        // Every one of the four counts must match.
        return vertices == other.vertices && triangles == other.triangles && bones == other.bones && keys == other.keys;
    }
};

// Builds the whole file as text from a 32-bit generator seeded with 12345. The same file therefore
// comes out on every run.
class Generator {
public:
    std::string model()
    {
        std::string text = "xof 0303txt 0032\nFrame Root {\n";
        text += "FrameTransformMatrix {\n1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
                "0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;\n}\n";
        // Each bone is a child frame of Root with an identity rotation and a random translation in
        // its last row.
        for (int b = 0; b < Bones; ++b) {
            text += "Frame Bone" + std::to_string(b) + " {\nFrameTransformMatrix {\n1.000000,0.000000,0.000000,0.000000,"
                    "0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000," +
                    decimal() + "," + decimal() + "," + decimal() + ",1.000000;;\n}\n}\n";
        }
        // Meshes are written inside Root before its closing brace, ahead of the animation set.
        for (int m = 0; m < Meshes; ++m) appendMesh(text, m);
        text += "}\nAnimationSet Run {\n";
        for (int b = 0; b < Bones; ++b) appendAnimation(text, b);
        text += "}\n";
        return text;
    }

private:
    void appendMesh(std::string& text, int index)
    {
        const int n = VerticesPerMesh;
        text += "Mesh Body" + std::to_string(index) + " {\n" + std::to_string(n) + ";\n";
        // List items end with ";," and the last with ";;", which closes the list.
        for (int v = 0; v < n; ++v) text += decimal() + ";" + decimal() + ";" + decimal() + (v + 1 < n ? ";,\n" : ";;\n");
        // Face v covers vertices 3f, 3f + 1 and 3f + 2. The last face is 3 × 16,666 = 49,998 to
        // 50,000, so indices never pass n − 1.
        text += std::to_string(n / 3) + ";\n";
        for (int f = 0; f < n / 3; ++f) {
            text += "3;" + std::to_string(3 * f) + "," + std::to_string(3 * f + 1) + "," + std::to_string(3 * f + 2) +
                    (f + 1 < n / 3 ? ";,\n" : ";;\n");
        }
        // Normals repeat the same face list, one normal per vertex.
        text += "MeshNormals {\n" + std::to_string(n) + ";\n";
        for (int v = 0; v < n; ++v) text += unit() + ";" + unit() + ";" + unit() + (v + 1 < n ? ";,\n" : ";;\n");
        text += std::to_string(n / 3) + ";\n";
        for (int f = 0; f < n / 3; ++f) {
            text += "3;" + std::to_string(3 * f) + "," + std::to_string(3 * f + 1) + "," + std::to_string(3 * f + 2) +
                    (f + 1 < n / 3 ? ";,\n" : ";;\n");
        }
        text += "}\nMeshTextureCoords {\n" + std::to_string(n) + ";\n";
        for (int v = 0; v < n; ++v) text += unit() + ";" + unit() + (v + 1 < n ? ";,\n" : ";;\n");
        text += "}\nXSkinMeshHeader {\n4;\n12;\n" + std::to_string(Bones) + ";\n}\n";
        // Vertex v has weights from bones v, v + 1, v + 2 and v + 3 (modulo 64).
        for (int b = 0; b < Bones; ++b) {
            std::string indices, weights;
            int count = 0;
            for (int v = 0; v < n; ++v) {
                const int first = v % Bones;
                // offset is how far bone b lies past vertex v's first bone, v % 64, counting
                // modulo 64. For v = 62, bones 62, 63, 0 and 1 give offsets 0 to 3 and are kept;
                // all others are skipped.
                const int offset = (b - first + Bones) % Bones;
                if (offset >= WeightsPerVertex) continue;
                indices += (count ? ",\n" : "") + std::to_string(v);
                // The first bone weighs 0.4 and the next three 0.2 each, so each vertex's weights
                // sum to 1.0.
                weights += (count ? ",\n" : "") + std::string(offset == 0 ? "0.400000" : "0.200000");
                ++count;
            }
            // Each set names its bone frame, then lists counts, indices, weights and an offset
            // matrix with a random translation.
            text += "SkinWeights {\n\"Bone" + std::to_string(b) + "\";\n" + std::to_string(count) + ";\n" + indices +
                    ";\n" + weights + ";\n1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
                    "0.000000,0.000000,1.000000,0.000000," + decimal() + "," + decimal() + "," + decimal() + ",1.000000;;\n}\n";
        }
        text += "}\n";
    }

    void appendAnimation(std::string& text, int bone)
    {
        // The track is tied to its bone by the frame name in braces.
        text += "Animation {\n{Bone" + std::to_string(bone) + "}\n";
        for (int type = 0; type < 3; ++type) {
            text += "AnimationKey {\n" + std::to_string(type) + ";\n" + std::to_string(KeysPerKind) + ";\n";
            for (int k = 0; k < KeysPerKind; ++k) {
                // Keys fall every 160 ticks, from 0 to 159,840. Type 0 carries four values and
                // types 1 and 2 three each. The last key ends with ";;;" to close the list.
                text += std::to_string(k * 160) + ";" + (type == 0 ? "4;" + unit() + "," : "3;") + unit() + "," + unit() +
                        "," + unit() + (k + 1 < KeysPerKind ? ";;,\n" : ";;;\n");
            }
            text += "}\n";
        }
        text += "}\n";
    }

    uint32_t next()
    {
        // Arithmetic wraps modulo 2^32. Dropping the low eight bits leaves 24-bit results.
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    std::string decimal()
    {
        char buffer[32];
        // next() % 2,000,000 / 1,000 − 1,000 spans −1,000.000 to 999.999.
        std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(next() % 2000000) / 1000.0 - 1000.0);
        return buffer;
    }
    std::string unit()
    {
        char buffer[32];
        // Spans −1.000000 to 1.000000 inclusive, in steps of one millionth.
        std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(next() % 2000001) / 1000000.0 - 1.0);
        return buffer;
    }

    uint32_t state_ = 12345u;
};

// The generated file, written once per run and removed at exit.
struct ModelFile {
    std::string path;
    size_t size = 0;

    ModelFile()
    {
        char pattern[] = "/tmp/arvex-xreader-XXXXXX";
        // mkstemp creates the file so the name is not taken. It is then closed and renamed with a
        // .x extension, and the text is written under the new name.
        const int descriptor = mkstemp(pattern);
        if (descriptor < 0) std::abort();
        close(descriptor);
        path = std::string(pattern) + ".x";
        std::rename(pattern, path.c_str());
        // size is the text length in bytes, the figure throughput is reported against.
        const std::string text = Generator().model();
        size = text.size();
        std::ofstream(path, std::ios::binary) << text;
    }
    // The static instance's destructor runs at exit, removing the file.
    ~ModelFile() { std::remove(path.c_str()); }
};

const ModelFile& modelFile()
{
    // Generated on the first call and shared by every benchmark and check after that.
    static const ModelFile file;
    return file;
}

Totals totalsOf(const model::XModel& model)
{
    Totals totals;
    for (const model::ModelEntry& entry : model.entries) {
        totals.vertices += static_cast<uint64_t>(entry.mesh->vertices->count);
        // Triangles are counted as indices / 3. A mesh without skins adds 0 bones.
        totals.triangles += static_cast<uint64_t>(entry.mesh->indices->count / 3);
        totals.bones += entry.mesh->skins ? static_cast<uint64_t>(entry.mesh->skins->count()) : 0;
    }
    for (const model::AnimationSet* set : model.animationSets) {
        for (const model::AnimationTrack& track : set->tracks) {
            totals.keys += track.positionKeys.size() + track.scaleKeys.size() + track.rotationKeys.size();
        }
    }
    return totals;
}

Totals totalsOf(const aiScene& scene)
{
    Totals totals;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        // Adds per-mesh vertex, face and bone counts, and the key counts of every channel of every
        // animation.
        totals.vertices += scene.mMeshes[m]->mNumVertices;
        totals.triangles += scene.mMeshes[m]->mNumFaces;
        totals.bones += scene.mMeshes[m]->mNumBones;
    }
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
        for (unsigned c = 0; c < scene.mAnimations[a]->mNumChannels; ++c) {
            const aiNodeAnim& channel = *scene.mAnimations[a]->mChannels[c];
            totals.keys += channel.mNumPositionKeys + channel.mNumRotationKeys + channel.mNumScalingKeys;
        }
    }
    return totals;
}

// Both readers must see the same model; the figures mean nothing otherwise.
bool sameModelSeen(benchmark::State& state)
{
    // The lambda runs once. Both benchmarks share its verdict and the files it loads, so the
    // comparison is neither repeated nor timed.
    static const bool same = [] {
        auto ours = model::XModel::LoadFile(modelFile().path.c_str());
        Assimp::Importer importer;
        const aiScene* theirs = importer.ReadFile(modelFile().path, 0);
        if (!ours || !theirs) return false;
        const Totals a = totalsOf(*ours), b = totalsOf(*theirs);
        std::printf("totals: vertices %llu/%llu, triangles %llu/%llu, bones %llu/%llu, keys %llu/%llu (ours/assimp)\n",
            static_cast<unsigned long long>(a.vertices), static_cast<unsigned long long>(b.vertices),
            static_cast<unsigned long long>(a.triangles), static_cast<unsigned long long>(b.triangles),
            static_cast<unsigned long long>(a.bones), static_cast<unsigned long long>(b.bones),
            static_cast<unsigned long long>(a.keys), static_cast<unsigned long long>(b.keys));
        // Beyond agreeing, the readers must match the expected 4 × 50,001 = 200,004 vertices and
        // 192,000 keys, so a shared misreading still fails.
        return a == b && a.vertices == uint64_t{Meshes} * VerticesPerMesh && a.keys == uint64_t{Bones} * 3 * KeysPerKind;
    }();
    if (!same) state.SkipWithError("the two readers do not see the same model");
    return same;
}

// Freed memory stays with the process, so page faults of fresh mappings do not swamp either reader's figure.
void keepFreedMemory()
{
    // Allocations under 64 MiB come from the heap rather than fresh mappings. Free space at the
    // heap's top is returned only above 1 GiB.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

void reportThroughput(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    // kIsRate divides by elapsed time, so the counter reads in decimal megabytes per second.
    state.counters["MB"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(bytes) / 1e6,
                                              benchmark::Counter::kIsRate);
}

// Load from the file and free the model.
void ArvexLoadFile(benchmark::State& state)
{
    // Called before sameModelSeen, so the once-only check also runs under these settings when this
    // benchmark comes first.
    keepFreedMemory();
    if (!sameModelSeen(state)) return;
    for (auto _ : state) {
        // The loaded model goes out of scope at the end of each iteration, so freeing it is timed
        // too.
        auto loaded = model::XModel::LoadFile(modelFile().path.c_str());
        if (!loaded) state.SkipWithError("the model did not load");
        benchmark::DoNotOptimize(loaded.get());
    }
    reportThroughput(state, modelFile().size);
}

// The same for assimp: read the file without post-processing and free the scene.
void AssimpReadFile(benchmark::State& state)
{
    keepFreedMemory();
    if (!sameModelSeen(state)) return;
    for (auto _ : state) {
        // A new importer each round; it owns the scene, and the scene is freed when the importer
        // goes out of scope.
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(modelFile().path, 0);
        if (!scene) state.SkipWithError("assimp did not load the model");
        benchmark::DoNotOptimize(scene);
    }
    reportThroughput(state, modelFile().size);
}

} // namespace

BENCHMARK(ArvexLoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(AssimpReadFile)->Unit(benchmark::kMillisecond);
