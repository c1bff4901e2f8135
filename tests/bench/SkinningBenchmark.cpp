// Speed of skinning a 100k-vertex model and of posing 64 bones, each beside the baseline its goal names.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "base/MatrixMath.h"
#include "model/AnimationSet.h"
#include "model/Mesh.h"
#include "model/PoseEvaluation.h"
#include "model/Skeleton.h"
#include "model/Skinning.h"

using namespace model;

namespace {

// Each pass skins Meshes × MeshVertices = 2 × 50,000 = 100,000 vertices, the figure perVertex
// divides by. Weights must stay no greater than Bones, or the loop that picks distinct bones per
// vertex never ends.
constexpr int32_t Bones = 64;
constexpr int32_t MeshVertices = 50000;
constexpr int32_t Meshes = 2;
constexpr int32_t Weights = 4;

// A posed skeleton of 64 bones, each under a random earlier one, turned and moved at random.
std::unique_ptr<Skeleton> posedSkeleton(std::mt19937& random)
{
    // Draws fall in [-1, 1) and feed both the quaternion components and the translations.
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto skeleton = std::make_unique<Skeleton>();
    for (int32_t b = 0; b < Bones; ++b) {
        // The parent is drawn from 0 to b − 1, so every parent comes before its child; for b = 5,
        // random() % 5 gives 0 to 4. Bone 0 is given 0 as its parent.
        skeleton->addBone(b == 0 ? 0 : static_cast<int32_t>(random() % static_cast<unsigned>(b)), "bone" + std::to_string(b));
        Bone& bone = skeleton->bones[static_cast<size_t>(b)];
        bone.mode = BoneMode::Posed;
        float q[4] = {unit(random), unit(random), unit(random), unit(random)};
        // Dividing the four draws by their length gives a unit quaternion, e.g. (0.5, 0.5, 0.5,
        // 0.5) has length 1 and stays as it is.
        const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        bone.setRotation(q[0] / length, q[1] / length, q[2] / length, q[3] / length);
        bone.setTranslation(unit(random), unit(random), unit(random));
    }
    // Evaluated once here with no animation set; skinStraightforward reads each bone's world
    // matrix but never calls evaluate itself.
    evaluate(*skeleton, nullptr, 0, 0, 1);
    return skeleton;
}

// One vertex's four bones and weights, in the order of the sets that hold them.
struct VertexInfluences {
    // Ascending bone indices, matching the order in which each vertex appears in its bones' sets.
    int32_t bone[Weights];
    float weight[Weights];
};

// A bind mesh of 50,000 vertices with normals, four distinct bones a vertex, one set per bone.
struct SkinnedMesh {
    // Both meshes are retained in the constructor and released in the destructor.
    Mesh* source = nullptr;
    Mesh* destination = nullptr;
    std::vector<VertexInfluences> influences; // the same data, vertex by vertex
    // A copy of each set's offset matrix, so the straightforward loop can read it without going
    // through the mesh's sets.
    std::vector<base::Mat4> offsets;

    explicit SkinnedMesh(std::mt19937& random)
    {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        // Eight floats per vertex, the stride skinStraightforward steps by; it reads the first six
        // as position then normal.
        std::vector<float> floats(static_cast<size_t>(MeshVertices) * 8);
        for (float& f : floats) f = unit(random);
        std::unique_ptr<float[]> data(new float[floats.size()]);
        std::copy(floats.begin(), floats.end(), data.get());
        source = new Mesh;
        source->setVertices(MeshVertices, std::move(data), PositionNormalUv);
        // A single triangle is enough index data; skinStraightforward never reads indices.
        std::unique_ptr<uint16_t[]> triangle(new uint16_t[3]{0, 1, 2});
        source->setIndices(3, std::move(triangle));

        std::vector<std::unique_ptr<SkinWeightSet>> sets(Bones);
        offsets.resize(Bones);
        for (int32_t b = 0; b < Bones; ++b) {
            sets[static_cast<size_t>(b)] = std::make_unique<SkinWeightSet>();
            sets[static_cast<size_t>(b)]->bone = b;
            // Entries where k % 5 == 0 (0, 5, 10, 15) form the diagonal of the 4×4 matrix, so each
            // offset is the identity plus noise in [-0.1, 0.1) on every entry.
            for (int k = 0; k < 16; ++k) offsets[static_cast<size_t>(b)].m[k] = (k % 5 == 0 ? 1.0f : 0.0f) + unit(random) * 0.1f;
            // The set and offsets[b] hold the same floats, so both skinning paths use the same
            // offset for a bone.
            std::memcpy(sets[static_cast<size_t>(b)]->offset, offsets[static_cast<size_t>(b)].m, sizeof(float) * 16);
        }
        influences.resize(MeshVertices);
        for (int32_t v = 0; v < MeshVertices; ++v) {
            // Four distinct bones in ascending order, which is the order of their sets.
            std::vector<int32_t> chosen;
            // Draws are retried until four different bones are held; with 64 bones, repeats are
            // rare.
            while (chosen.size() < Weights) {
                const auto b = static_cast<int32_t>(random() % Bones);
                if (std::find(chosen.begin(), chosen.end(), b) == chosen.end()) chosen.push_back(b);
            }
            std::sort(chosen.begin(), chosen.end());
            float total = 0;
            float raw[Weights];
            // Each raw weight lies in [0.1, 1.1], so total is at least 0.4 and never zero. For
            // raws 0.5, 0.3, 0.1, 0.1 the total is 1.0 and the weights stay as drawn.
            for (float& w : raw) total += (w = 0.1f + std::fabs(unit(random)));
            for (int k = 0; k < Weights; ++k) {
                VertexInfluences& in = influences[static_cast<size_t>(v)];
                in.bone[k] = chosen[static_cast<size_t>(k)];
                in.weight[k] = raw[k] / total;
                // Vertex indices are stored as uint16_t, so MeshVertices must stay below 65,536.
                // Each set receives its vertices in ascending order because v only rises.
                sets[static_cast<size_t>(in.bone[k])]->vertexIndices.push_back(static_cast<uint16_t>(v));
                sets[static_cast<size_t>(in.bone[k])]->weights.push_back(in.weight[k]);
            }
        }
        // Sets are moved into the mesh in bone order 0 to 63.
        for (auto& set : sets) source->addSkinWeights(std::move(set));
        source->retain();
        // skin writes into destination and reads from source.
        destination = new Mesh(*source, true, false);
        destination->retain();
    }
    // Copying is deleted because each copy's destructor would release the same two meshes again.
    SkinnedMesh(const SkinnedMesh&) = delete;
    SkinnedMesh& operator=(const SkinnedMesh&) = delete;
    ~SkinnedMesh()
    {
        destination->release();
        source->release();
    }
};

// The straightforward loop: the 64 skinning matrices first, then each vertex from its four pairs.
void skinStraightforward(const SkinnedMesh& mesh, const Skeleton& skeleton, std::vector<base::Mat4>& matrices, float* out)
{
    // world × offset is formed once per bone per pass: 64 multiplies rather than four per vertex.
    for (int32_t b = 0; b < Bones; ++b) {
        matrices[static_cast<size_t>(b)] = base::multiply(skeleton.bones[static_cast<size_t>(b)].world, mesh.offsets[static_cast<size_t>(b)]);
    }
    const float* in = mesh.source->vertices->data.get();
    // Input and output both step eight floats per vertex; floats 6 and 7 of out are never written.
    for (int32_t v = 0; v < MeshVertices; ++v, in += 8, out += 8) {
        const VertexInfluences& influence = mesh.influences[static_cast<size_t>(v)];
        float px = 0, py = 0, pz = 0, nx = 0, ny = 0, nz = 0;
        for (int k = 0; k < Weights; ++k) {
            const float* m = matrices[static_cast<size_t>(influence.bone[k])].m;
            const float w = influence.weight[k];
            // m[12], m[13] and m[14] are read as the translation. Positions add it and normals do
            // not, so normals are moved by the 3×3 part only.
            px += w * (in[0] * m[0] + in[1] * m[4] + in[2] * m[8] + m[12]);
            py += w * (in[0] * m[1] + in[1] * m[5] + in[2] * m[9] + m[13]);
            pz += w * (in[0] * m[2] + in[1] * m[6] + in[2] * m[10] + m[14]);
            nx += w * (in[3] * m[0] + in[4] * m[4] + in[5] * m[8]);
            ny += w * (in[3] * m[1] + in[4] * m[5] + in[5] * m[9]);
            nz += w * (in[3] * m[2] + in[4] * m[6] + in[5] * m[10]);
        }
        // The blended normal is written without renormalising.
        out[0] = px;
        out[1] = py;
        out[2] = pz;
        out[3] = nx;
        out[4] = ny;
        out[5] = nz;
    }
}

struct SkinningScene {
    // random is declared before skeleton, so it is seeded with 2024 before posedSkeleton draws
    // from it. The meshes then draw from the same generator in the constructor body, which makes
    // the scene identical on every run.
    std::mt19937 random{2024};
    std::unique_ptr<Skeleton> skeleton = posedSkeleton(random);
    std::vector<std::unique_ptr<SkinnedMesh>> meshes;

    SkinningScene()
    {
        for (int32_t m = 0; m < Meshes; ++m) meshes.push_back(std::make_unique<SkinnedMesh>(random));
    }
};

SkinningScene& scene()
{
    // Built on the first call and shared by both skinning benchmarks, so its setup is not timed.
    static SkinningScene shared;
    return shared;
}

void perVertex(benchmark::State& state)
{
    // kIsIterationInvariantRate multiplies the 100,000 vertices by the iteration count and divides
    // by the time; kInvert turns that rate into time per vertex.
    state.counters["per_vertex"] = benchmark::Counter(static_cast<double>(Meshes) * MeshVertices,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SkinStraightforwardBaseline(benchmark::State& state)
{
    SkinningScene& s = scene();
    std::vector<base::Mat4> matrices(Bones);
    // One output buffer serves both meshes, so the second mesh overwrites the first. ClobberMemory
    // keeps those writes from being dropped.
    std::vector<float> out(static_cast<size_t>(MeshVertices) * 8);
    for (auto _ : state) {
        for (const auto& mesh : s.meshes) skinStraightforward(*mesh, *s.skeleton, matrices, out.data());
        benchmark::ClobberMemory();
    }
    perVertex(state);
}
BENCHMARK(SkinStraightforwardBaseline)->Unit(benchmark::kMillisecond);

void SkinModel(benchmark::State& state)
{
    SkinningScene& s = scene();
    // Both give the same bits, or the comparison means nothing.
    std::vector<base::Mat4> matrices(Bones);
    // Computed before the timed loop; any mismatch ends the benchmark with an error, so no figure
    // is reported.
    std::vector<float> expected(static_cast<size_t>(MeshVertices) * 8);
    for (const auto& mesh : s.meshes) {
        skin(mesh->destination, mesh->source, s.skeleton.get());
        skinStraightforward(*mesh, *s.skeleton, matrices, expected.data());
        const float* got = mesh->destination->vertices->data.get();
        for (size_t v = 0; v < static_cast<size_t>(MeshVertices); ++v) {
            // Only the six position and normal floats are compared, byte for byte, so even a
            // last-bit rounding difference fails.
            if (std::memcmp(got + v * 8, expected.data() + v * 8, 6 * sizeof(float)) != 0) {
                state.SkipWithError("skin differs from the straightforward loop");
                return;
            }
        }
    }
    for (auto _ : state) {
        for (const auto& mesh : s.meshes) skin(mesh->destination, mesh->source, s.skeleton.get());
        benchmark::ClobberMemory();
    }
    perVertex(state);
}
BENCHMARK(SkinModel)->Unit(benchmark::kMillisecond);

// evaluate of 64 bones whose three tracks hold keys evenly over ticks 0 to 99,999, at times rising by 7
// ticks a pass and wrapping at the end.
void EvaluateBones(benchmark::State& state)
{
    // Keys per track, 10 or 1,000 from the registered arguments.
    const auto keys = static_cast<int32_t>(state.range(0));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    Skeleton skeleton;
    // Allocated with new and freed by release at the end of the function.
    auto* set = new AnimationSet;
    for (int32_t b = 0; b < Bones; ++b) {
        skeleton.addBone(b == 0 ? 0 : static_cast<int32_t>(random() % static_cast<unsigned>(b)), "bone" + std::to_string(b));
        AnimationTrack& track = set->track(b);
        for (int32_t k = 0; k < keys; ++k) {
            // The product is formed in 64 bits, so it does not overflow. With keys = 10, the times
            // are 0, 10,000, …, 90,000.
            const int32_t time = static_cast<int32_t>(static_cast<int64_t>(k) * 100000 / keys);
            track.positionKeys.push_back({time, unit(random), unit(random), unit(random)});
            // Scales lie in [0.9, 1.1).
            track.scaleKeys.push_back({time, 1 + unit(random) * 0.1f, 1 + unit(random) * 0.1f, 1 + unit(random) * 0.1f});
            float q[4] = {unit(random), unit(random), unit(random), unit(random)};
            const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            track.rotationKeys.push_back({time, q[0] / length, q[1] / length, q[2] / length, q[3] / length});
        }
    }
    float time = 0;
    for (auto _ : state) {
        evaluate(skeleton, set, 0, time, 1.0f);
        // Times climb by 7 and wrap past 100,000; for example, 100,002 becomes 2. Successive
        // passes therefore land between different keys.
        time += 7.0f;
        if (time > 100000.0f) time -= 100000.0f;
        // Reading the last bone's world translation keeps the evaluation from being optimised
        // away.
        benchmark::DoNotOptimize(skeleton.bones.back().world.m[12]);
    }
    // per_bone is time per bone: 64 bones per iteration, inverted as in perVertex.
    state.counters["per_bone"] = benchmark::Counter(Bones, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    set->release();
}
BENCHMARK(EvaluateBones)->Arg(10)->Arg(1000);

} // namespace
