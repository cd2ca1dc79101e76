// SPDX-License-Identifier: GPL-3.0-or-later
#include "mesh/CGltfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "mesh/CExportAnimation.h"
#include "mesh/CExportMesh.h"
#include "mesh/CMorphTargets.h"
#include "model/C3DObject.h"
#include "base/CFileTarget.h"
#include "mesh/CExportTexture.h"
#include "base/ErrorCodes.h"

namespace {

// glTF's numbers for component types, buffer targets and sampler settings.
constexpr int kFloat = 5126;
// The index component types: 16-bit indices serve meshes up to 65535 vertices, 32-bit ones larger
// meshes, both for the main index view and for sparse morph indices.
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
// Vertex attribute views carry the ARRAY_BUFFER target and the index view carries
// ELEMENT_ARRAY_BUFFER; sparse data, keyframe data and the image are added with target 0, which
// leaves the field out.
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
// The texture sampler magnifies linearly, minifies through mipmaps, and clamps both axes, so
// coordinates just past 0 or 1 take the border pixel instead of wrapping to the far edge.
constexpr int kLinear = 9729;
constexpr int kLinearMipmapLinear = 9987;
constexpr int kClampToEdge = 33071;

// Nine significant digits bring a float back bit for bit, which the
// accessors' bounds need: readers compare them with the data.
std::string Number(float v)
{
    // Thirty-two characters hold any %.9g float: sign, nine digits, point and exponent.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
}

// A three-number JSON array, used for accessor min and max.
std::string Vec3(const float* v)
{
    return "[" + Number(v[0]) + "," + Number(v[1]) + "," + Number(v[2]) + "]";
}

// GLB chunks must be 4-byte multiples; the binary chunk is padded with zeros and the JSON chunk
// with spaces, which a JSON parser skips.
void Align4(std::vector<uint8_t>& bytes, uint8_t fill)
{
    while (bytes.size() % 4)
        bytes.push_back(fill);
}

// Little-endian, as GLB headers are; 2 becomes 02 00 00 00. The PNG writer's helper of the same
// name is big-endian and separate.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// The binary chunk is built view by view; each view starts on a 4-byte
// boundary, as accessors of floats and indices need.
struct BinaryChunk {
    // The whole BIN chunk, and the comma-separated bufferView objects that describe it.
    std::vector<uint8_t> bytes;
    std::string views;

    // Returns the new view's number. The padding comes before the offset is taken: after three
    // 16-bit indices (6 bytes), the next view starts at offset 8.
    int Add(const void* data, size_t length, int target)
    {
        Align4(bytes, 0);
        const size_t offset = bytes.size();
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + length);
        if (!views.empty())
            views += ",";
        views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(length);
        if (target)
            views += ",\"target\":" + std::to_string(target);
        views += "}";
        // Post-increment returns the number this view holds in the views list, so the numbers run
        // 0, 1, 2 in the order Add is called.
        return count++;
    }
    int count = 0;
};


// The 3D window's camera: its field of view opens 45 degrees across the
// picture's width (both axes scale by the width), near 1 and far 100, and
// the room's view is 453 x 331 pixels. Its projection divides by
// 1 - near sin(a) far/(far - near) z, which far from the camera comes to a
// tangent of sin(a) Q / cos(a) for half the width.
constexpr double kFieldOfView = 45.0, kNear = 1.0, kFar = 100.0;
// The aspect ratio 453/331 (about 1.369) also gives the vertical field of view in Write.
constexpr double kViewWidth = 453.0, kViewHeight = 331.0;
// Pi over 180: pose angles are in degrees.
constexpr double kDegrees = 0.017453292519943295;

// A camera pose of the strip: position, then the rotation angles.
struct CameraPose {
    // Object units, as the pose stores them; CameraNode scales them to metres.
    double position[3];
    // Degrees; the second and third angles are summed into one turn about y.
    double angles[3];
};

// The camera node's translation (scaled to metres) and rotation quaternion
// (x, y, z, w) for a pose: the view is Translate(x, y, -z) RotateX(a)
// RotateY(b + third), so the camera stands at -R^-1 (x, y, -z) turned by R^-1.
void CameraNode(const CameraPose& pose, double scale, float translation[3], float rotation[4])
{
    // Negated angles, taken in reverse order, invert the view rotation, giving the camera's own
    // orientation.
    const double a = -pose.angles[0] * kDegrees, b = -(pose.angles[1] + pose.angles[2]) * kDegrees;
    // z is negated because the view translates by -z.
    const double t[3] = { pose.position[0], pose.position[1], -pose.position[2] };
    // R^-1 t = RotateY(-b') RotateX(-a') t.
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // The turn about x, mixing y and z.
    const double rx[3] = { t[0], ca * t[1] - sa * t[2], sa * t[1] + ca * t[2] };
    // Then the turn about y, mixing x and z.
    const double ry[3] = { cb * rx[0] + sb * rx[2], rx[1], -sb * rx[0] + cb * rx[2] };
    // Negated to move from the view's translation to the camera's position, and scaled by the
    // mesh's metres per unit so that the camera keeps its place relative to the head.
    for (int k = 0; k < 3; ++k)
        translation[k] = float(-ry[k] * scale);
    // q = qy(b) qx(a).
    const double ha = a * 0.5, hb = b * 0.5;
    // Half angles, as a unit quaternion for a turn of θ holds sin(θ/2) and cos(θ/2).
    const double qx[4] = { std::sin(ha), 0, 0, std::cos(ha) }, qy[4] = { 0, std::sin(hb), 0, std::cos(hb) };
    // The Hamilton product qy·qx in (x, y, z, w) order: the x turn is applied first, then the y
    // turn.
    const double q[4] = { qy[3] * qx[0] + qy[0] * qx[3] + qy[1] * qx[2] - qy[2] * qx[1],
                          qy[3] * qx[1] - qy[0] * qx[2] + qy[1] * qx[3] + qy[2] * qx[0],
                          qy[3] * qx[2] + qy[0] * qx[1] - qy[1] * qx[0] + qy[2] * qx[3],
                          qy[3] * qx[3] - qy[0] * qx[0] - qy[1] * qx[1] - qy[2] * qx[2] };
    // The product of two unit quaternions is unit length in exact arithmetic; dividing by the
    // length removes rounding drift before the values go to float.
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int k = 0; k < 4; ++k)
        rotation[k] = float(q[k] / length);
}

// A JSON array of n numbers, used for the node's translation (3) and rotation (4).
std::string Floats(const float* v, size_t n)
{
    std::string out = "[";
    for (size_t i = 0; i < n; ++i)
        out += (i ? "," : "") + Number(v[i]);
    return out + "]";
}

// The accessors, each one JSON object, numbered as they are added.
struct Accessors {
    // An item's position in this list is its accessor number. Write adds positions, normals,
    // texture coordinates and indices first, so those four are 0 to 3, the numbers the mesh JSON
    // names directly.
    std::vector<std::string> items;
    int Add(std::string json)
    {
        items.push_back(std::move(json));
        return int(items.size()) - 1;
    }
    std::string Json() const
    {
        std::string out;
        for (const std::string& item : items)
            out += (out.empty() ? "" : ",") + item;
        return out;
    }
};

// The object is left open so that callers can append min, max or sparse data before the closing
// brace.
std::string FloatAccessor(int view, size_t count, const char* type)
{
    return "{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" + std::to_string(kFloat)
        + ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"";
}

// One morph target's attributes: dense, or sparse when the moved vertices'
// numbers and values take less room than every vertex's values.
std::string TargetAttributes(const CMorphTargets::Target& target, size_t vertices, BinaryChunk& bin, Accessors& accessors)
{
    // Above 65535 vertices, sparse indices need 32 bits.
    const bool wide = vertices > 65535;
    const size_t moved = target.moved.size();
    // A sparse entry costs an index (2 or 4 bytes) plus 12 bytes of values; a dense one costs 12
    // bytes per vertex. With 10000 vertices and 16-bit indices, 120000 bytes dense against 14 per
    // moved vertex: sparse up to 8571 moved vertices.
    const bool sparse = moved > 0 && moved * ((wide ? 4 : 2) + 12) < vertices * 12;
    // One index view serves both the POSITION and NORMAL accessors of this target, since both list
    // the same moved vertices.
    int indexView = -1;
    if (sparse) {
        if (wide) {
            indexView = bin.Add(target.moved.data(), moved * 4, 0);
        } else {
            // Copied to 16 bits to match the UNSIGNED_SHORT component type the sparse accessor
            // declares.
            const std::vector<uint16_t> narrow(target.moved.begin(), target.moved.end());
            indexView = bin.Add(narrow.data(), narrow.size() * 2, 0);
        }
    }
    // Only POSITION gets min and max, which glTF requires of position accessors.
    const auto attribute = [&](const std::vector<float>& values, bool bounds) {
        std::string json = "{\"componentType\":" + std::to_string(kFloat) + ",\"count\":" + std::to_string(vertices)
            + ",\"type\":\"VEC3\"";
        if (bounds) {
            // Vertices that do not move hold zero, so zero lies within the bounds. When every
            // vertex moves, no zero is present, so the bounds start from the first vertex's own
            // values instead.
            float low[3] = { 0, 0, 0 }, high[3] = { 0, 0, 0 };
            if (moved == vertices) {
                for (int k = 0; k < 3; ++k)
                    low[k] = high[k] = values[size_t(k)];
            }
            for (uint32_t i : target.moved) {
                for (size_t k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], values[i * 3 + k]);
                    high[k] = std::max(high[k], values[i * 3 + k]);
                }
            }
            json += ",\"min\":" + Vec3(low) + ",\"max\":" + Vec3(high);
        }
        if (moved == 0) {
            // No buffer view: every value is zero.
        } else if (sparse) {
            // The moved vertices' values, in the same order as the index view, which glTF pairs
            // one to one.
            std::vector<float> picked;
            picked.reserve(moved * 3);
            for (uint32_t i : target.moved)
                picked.insert(picked.end(), { values[i * 3], values[i * 3 + 1], values[i * 3 + 2] });
            const int valueView = bin.Add(picked.data(), picked.size() * 4, 0);
            json += ",\"sparse\":{\"count\":" + std::to_string(moved) + ",\"indices\":{\"bufferView\":"
                + std::to_string(indexView) + ",\"componentType\":" + std::to_string(wide ? kUnsignedInt : kUnsignedShort)
                + "},\"values\":{\"bufferView\":" + std::to_string(valueView) + "}}";
        } else {
            // Dense: every vertex's three floats, 4 bytes each.
            json += ",\"bufferView\":" + std::to_string(bin.Add(values.data(), values.size() * 4, kArrayBuffer));
        }
        return accessors.Add(json + "}");
    };
    // POSITION is added before NORMAL, so the two accessors take consecutive numbers in that
    // order.
    std::string out = "{\"POSITION\":" + std::to_string(attribute(target.positions, true));
    if (!target.normals.empty())
        out += ",\"NORMAL\":" + std::to_string(attribute(target.normals, false));
    return out + "}";
}

// The camera of every pose, or false when a pose holds none.
bool CameraPoses(const CExportAnimation& animation, std::vector<CameraPose>& poses)
{
    // Element 0 of each pose's camera holds the position and element 1 the angles; a pose with
    // fewer than two elements ends the search with false.
    for (const CExportAnimation::Pose& pose : animation.poses) {
        if (!pose.camera || pose.camera->GetSize() < 2)
            return false;
        const Vektor_3& p = (*pose.camera)[0];
        const Vektor_3& r = (*pose.camera)[1];
        poses.push_back({ { p.x, p.y, p.z }, { r.x, r.y, r.z } });
    }
    // With no poses at all there is no camera either.
    return !poses.empty();
}

// The animation: the morph weights at each keyframe (and the first again
// at the loop's end), LINEAR; the camera node at every step of playback,
// each step interpolated as playback does (positions and angles linearly).
std::string Animation(const CExportAnimation& animation, const CMorphTargets& morphs, const std::vector<CameraPose>& cameras,
                      double scale, BinaryChunk& bin, Accessors& accessors)
{
    // Write passes an animation only when it has poses, so the modulo below never divides by zero.
    const size_t poses = animation.poses.size();
    std::vector<float> times, weights;
    // One key more than there are poses closes the loop: three poses with a two-second transition
    // give times 0, 2, 4 and 6 with the weights of poses 0, 1, 2 and 0.
    for (size_t i = 0; i <= poses; ++i) {
        times.push_back(float(double(i) * animation.Transition()));
        const std::vector<float> w = morphs.Weights(i % poses);
        // glTF's weights output is flat: one SCALAR per target for each key, so its count is keys
        // × targets.
        weights.insert(weights.end(), w.begin(), w.end());
    }
    // glTF requires min and max on animation inputs; the times rise, so the first and last are
    // those bounds.
    const auto timeAccessor = [&](const std::vector<float>& t) {
        return accessors.Add(FloatAccessor(bin.Add(t.data(), t.size() * 4, 0), t.size(), "SCALAR") + ",\"min\":["
                             + Number(t.front()) + "],\"max\":[" + Number(t.back()) + "]}");
    };
    const int keyTimes = timeAccessor(times);
    const int keyWeights = accessors.Add(FloatAccessor(bin.Add(weights.data(), weights.size() * 4, 0), weights.size(), "SCALAR") + "}");
    std::string samplers = "{\"input\":" + std::to_string(keyTimes) + ",\"output\":" + std::to_string(keyWeights)
        + ",\"interpolation\":\"LINEAR\"}";
    // Sampler 0 drives the weights of node 0, the head.
    std::string channels = "{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"weights\"}}";
    if (!cameras.empty()) {
        // At least one step per pose keeps the divisions below away from zero.
        const int steps = std::max(1, animation.steps);
        std::vector<float> ticks, translations, rotations;
        // Samples run to poses × steps inclusive so that the last one returns to pose 0. With two
        // poses and three steps, j = 4 lies a third of the way from pose 1 to pose 0, and j = 6 is
        // pose 0 again.
        for (size_t j = 0; j <= poses * size_t(steps); ++j) {
            const CameraPose& from = cameras[(j / size_t(steps)) % poses];
            const CameraPose& to = cameras[(j / size_t(steps) + 1) % poses];
            const double t = double(j % size_t(steps)) / steps;
            CameraPose at;
            for (int k = 0; k < 3; ++k) {
                // Angles are interpolated as plain numbers, not along the shorter turn: from 350
                // to 10 degrees the path sweeps through 180.
                at.position[k] = float(from.position[k] + t * (to.position[k] - from.position[k]));
                at.angles[k] = float(from.angles[k] + t * (to.angles[k] - from.angles[k]));
            }
            float translation[3], rotation[4];
            CameraNode(at, scale, translation, rotation);
            // Slerp takes the short way; the next sample must lie on the
            // same side as the last.
            if (!rotations.empty()) {
                const float* last = &rotations[rotations.size() - 4];
                // q and -q give the same rotation, so flipping the sign when the dot product with
                // the previous sample is negative keeps consecutive samples in one hemisphere and
                // gives a short slerp between them.
                if (last[0] * rotation[0] + last[1] * rotation[1] + last[2] * rotation[2] + last[3] * rotation[3] < 0)
                    for (float& q : rotation)
                        q = -q;
            }
            // Camera samples fall at kTickSeconds intervals, apart from the weight keys'
            // transition times.
            ticks.push_back(float(double(j) * CExportAnimation::kTickSeconds));
            translations.insert(translations.end(), translation, translation + 3);
            rotations.insert(rotations.end(), rotation, rotation + 4);
        }
        const int tickTimes = timeAccessor(ticks);
        const int moves = accessors.Add(FloatAccessor(bin.Add(translations.data(), translations.size() * 4, 0),
                                                      translations.size() / 3, "VEC3") + "}");
        const int turns = accessors.Add(FloatAccessor(bin.Add(rotations.data(), rotations.size() * 4, 0),
                                                      rotations.size() / 4, "VEC4") + "}");
        // Samplers 1 and 2 share the single tick input accessor.
        samplers += ",{\"input\":" + std::to_string(tickTimes) + ",\"output\":" + std::to_string(moves)
            + ",\"interpolation\":\"LINEAR\"},{\"input\":" + std::to_string(tickTimes) + ",\"output\":"
            + std::to_string(turns) + ",\"interpolation\":\"LINEAR\"}";
        // Node 1 is the camera node, which Write places after the head.
        channels += ",{\"sampler\":1,\"target\":{\"node\":1,\"path\":\"translation\"}},"
                    "{\"sampler\":2,\"target\":{\"node\":1,\"path\":\"rotation\"}}";
    }
    // The trailing comma lets Write splice this text directly before "meshes".
    return "\"animations\":[{\"name\":\"keyframes\",\"samplers\":[" + samplers + "],\"channels\":[" + channels + "]}],";
}

} // namespace

bool CGltfWriter::Write(const C3DObject* object, const CKXDib* texture, std::vector<uint8_t>& glb, const Motion& motion)
{
    // An animation needs morph targets, so it brings in the unmorphed base mesh even when morphs
    // alone were not asked for.
    const bool morphs = motion.morphs || motion.animation;
    // An animation without poses counts as none.
    const CExportAnimation* animation = motion.animation && !motion.animation->poses.empty() ? motion.animation : nullptr;
    CExportMesh mesh;
    CExportTexture pixels;
    std::vector<uint8_t> png;
    // Building the PNG before any JSON means a texture that cannot be converted or compressed
    // fails the export before any work is spent on the buffer.
    if (!object || !mesh.Build(object, morphs) || !pixels.Set(texture) || !pixels.EncodePng(png))
        return false;
    const size_t vertices = mesh.VertexCount();
    CMorphTargets targets;
    if (morphs) {
        if (!targets.Build(*object, mesh))
            return false;
        if (animation) {
            for (const CExportAnimation::Pose& pose : animation->poses) {
                // Poses without vertex data add nothing to the targets.
                if (pose.vertices)
                    targets.AddPose(pose.slot, *pose.vertices);
            }
        }
    }

    BinaryChunk bin;
    Accessors accessors;
    // Each float is 4 bytes; these become views 0, 1 and 2.
    const int positionView = bin.Add(mesh.Positions().data(), mesh.Positions().size() * 4, kArrayBuffer);
    const int normalView = bin.Add(mesh.Normals().data(), mesh.Normals().size() * 4, kArrayBuffer);
    const int texCoordView = bin.Add(mesh.TexCoords().data(), mesh.TexCoords().size() * 4, kArrayBuffer);
    // 16-bit indices unless a vertex number reaches 65535, which 16-bit
    // index data reserves for restarting strips.
    const bool wide = vertices > 65535;
    int indexView;
    if (wide) {
        indexView = bin.Add(mesh.Indices().data(), mesh.Indices().size() * 4, kElementArrayBuffer);
    } else {
        const std::vector<uint16_t> narrow(mesh.Indices().begin(), mesh.Indices().end());
        indexView = bin.Add(narrow.data(), narrow.size() * 2, kElementArrayBuffer);
    }
    const std::string count = std::to_string(vertices);
    // Accessors 0 to 3, in the order the primitive's attributes and indices name them; positions
    // carry the mesh's bounds, as glTF requires.
    accessors.Add(FloatAccessor(positionView, vertices, "VEC3") + ",\"min\":" + Vec3(mesh.Min()) + ",\"max\":"
                  + Vec3(mesh.Max()) + "}");
    accessors.Add(FloatAccessor(normalView, vertices, "VEC3") + "}");
    accessors.Add(FloatAccessor(texCoordView, vertices, "VEC2") + "}");
    // Three indices per triangle.
    accessors.Add("{\"bufferView\":" + std::to_string(indexView) + ",\"componentType\":"
                  + std::to_string(wide ? kUnsignedInt : kUnsignedShort) + ",\"count\":"
                  + std::to_string(mesh.Indices().size()) + ",\"type\":\"SCALAR\"}");

    // The morph targets, their names and weights.
    std::string targetsJson, meshExtras;
    if (morphs) {
        std::string list, names, weights;
        // Target accessors follow the four fixed ones, so their numbers start at 4.
        for (const CMorphTargets::Target& target : targets.Targets()) {
            list += (list.empty() ? "" : ",") + TargetAttributes(target, vertices, bin, accessors);
            names += std::string(names.empty() ? "" : ",") + "\"" + target.name + "\"";
            // All weights start at 0, so a viewer without the animation shows the unmorphed head.
            weights += std::string(weights.empty() ? "" : ",") + "0";
        }
        targetsJson = ",\"targets\":[" + list + "]";
        meshExtras = ",\"weights\":[" + weights + "],\"extras\":{\"targetNames\":[" + names + "]}";
    }
    std::vector<CameraPose> cameras;
    std::string animationJson, cameraJson, cameraNode;
    if (animation) {
        // A camera is exported only when every pose holds one.
        if (CameraPoses(*animation, cameras)) {
            float translation[3], rotation[4];
            // The node's rest pose is the first keyframe's camera.
            CameraNode(cameras[0], mesh.Scale(), translation, rotation);
            // With a 22.5-degree half width and q = 100/99, across is about 0.4184; scaled by
            // 331/453 it is about 0.3057, and twice its arctangent gives yfov of about 0.593
            // radians (34 degrees).
            const double q = kFar / (kFar - kNear), a = kFieldOfView * 0.5 * kDegrees;
            const double across = std::sin(a) * q / std::cos(a);
            cameraNode = ",{\"name\":\"camera\",\"camera\":0,\"translation\":" + Floats(translation, 3) + ",\"rotation\":"
                + Floats(rotation, 4) + "}";
            cameraJson = "\"cameras\":[{\"name\":\"view\",\"type\":\"perspective\",\"perspective\":{\"yfov\":"
                + Number(float(2.0 * std::atan(across * kViewHeight / kViewWidth))) + ",\"aspectRatio\":"
                + Number(float(kViewWidth / kViewHeight)) + ",\"znear\":0.01}}],";
        }
        // The weights animation is written even when no camera was found.
        animationJson = Animation(*animation, targets, cameras, mesh.Scale(), bin, accessors);
    }
    // The picture goes last, so that the JSON form can take it out of the
    // buffer without renumbering any other view.
    const int imageView = bin.Add(png.data(), png.size(), 0);
    // Pads the buffer so that the BIN chunk length is a multiple of 4, as GLB requires.
    Align4(bin.bytes, 0);

    std::string asset = "{\"version\":\"2.0\",\"generator\":\"VTPlus head export\"";
    if (morphs)
        asset += std::string(",\"extras\":{\"lights\":\"") + kLightsNote + "\"}";
    asset += "}";
    // The scene lists node 1 only when a camera node exists; the animation's channels refer to
    // nodes by these positions. Primitive mode 4 is glTF's TRIANGLES.
    std::string json = "{\"asset\":" + asset + ","
        "\"extras\":{\"units\":\"metres\"},\"scene\":0,\"scenes\":[{\"nodes\":[0" + std::string(cameraNode.empty() ? "" : ",1") + "]}],"
        "\"nodes\":[{\"name\":\"head\",\"mesh\":0}" + cameraNode + "]," + cameraJson + animationJson +
        "\"meshes\":[{\"name\":\"head\",\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2},"
        "\"indices\":3,\"material\":0,\"mode\":4" + targetsJson + "}]" + meshExtras + "}],"
        "\"materials\":[{\"name\":\"head\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0},"
        "\"metallicFactor\":0,\"roughnessFactor\":0.8}}],"
        "\"textures\":[{\"sampler\":0,\"source\":0}],"
        "\"samplers\":[{\"magFilter\":" + std::to_string(kLinear) + ",\"minFilter\":" + std::to_string(kLinearMipmapLinear)
        + ",\"wrapS\":" + std::to_string(kClampToEdge) + ",\"wrapT\":" + std::to_string(kClampToEdge) + "}],"
        "\"images\":[{\"bufferView\":" + std::to_string(imageView) + ",\"mimeType\":\"image/png\"}],"
        "\"accessors\":[" + accessors.Json() + "],"
        "\"bufferViews\":[" + bin.views + "],"
        "\"buffers\":[{\"byteLength\":" + std::to_string(bin.bytes.size()) + "}]}";
    std::vector<uint8_t> jsonChunk(json.begin(), json.end());
    // Spaces, not zeros, since this padding is read as part of the JSON text.
    Align4(jsonChunk, ' ');

    // Header (magic, version 2, total length), the JSON chunk, the binary chunk.
    glb.clear();
    // 12 bytes of file header and 8 bytes of length and type before each chunk.
    glb.reserve(12 + 8 + jsonChunk.size() + 8 + bin.bytes.size());
    glb.insert(glb.end(), { 'g', 'l', 'T', 'F' });
    PutU32(glb, 2);
    PutU32(glb, uint32_t(12 + 8 + jsonChunk.size() + 8 + bin.bytes.size()));
    PutU32(glb, uint32_t(jsonChunk.size()));
    PutU32(glb, 0x4E4F534A);  // "JSON"
    glb.insert(glb.end(), jsonChunk.begin(), jsonChunk.end());
    PutU32(glb, uint32_t(bin.bytes.size()));
    PutU32(glb, 0x004E4942);  // "BIN\0"
    glb.insert(glb.end(), bin.bytes.begin(), bin.bytes.end());
    return true;
}

int CGltfWriter::ExportToFile(const std::string& path, const C3DObject* object, const CKXDib* texture,
                              const Motion& motion)
{
    // A nonzero status from the target check is returned before any export work is done.
    if (const int status = CFileTarget::Check(path))
        return status;
    std::vector<uint8_t> glb;
    // Running out of memory while building the buffers or the JSON maps to
    // ERR_INSUFFICIENT_MEMORY; a false from Write means there was nothing exportable.
    try {
        if (!Write(object, texture, glb, motion))
            return ERR_WRONG_ARGUMENT;
    } catch (const std::bad_alloc&) {
        return ERR_INSUFFICIENT_MEMORY;
    }
    // The status of the write is returned as it stands.
    return CFileTarget::WriteBytes(path, glb.data(), glb.size());
}
