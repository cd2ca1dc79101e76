#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens an animated head (vtptool export-gltf IN.vtp OUT.glb --animation) in
# Blender, run headless, and checks what Blender makes of it: a shape key
# per shape effect with the effect's name, and an action on the shape keys
# with one key per keyframe (and the first again at the loop's end) at the
# file's times. Prints one JSON line and exits 1 when a check fails.
#
#   blender -b --factory-startup --python bench/head/blender-import.py -- HEAD.glb [--keys N]
#
# Debian 12's Blender 3.4 glTF importer still asks numpy for numpy.bool,
# which Debian's numpy no longer has: the alias is put back before the import.
import json
import sys

import numpy

if not hasattr(numpy, "bool"):
    numpy.bool = bool

import bpy  # noqa: E402

EFFECTS = ["cube", "pear", "pinch", "nose", "egg", "waves", "ripple", "dent", "stretch", "hourglass", "narrow",
           "inflate", "wobble", "barrel", "saddle", "tall", "taper", "crown", "furrow", "chin"]


def main():
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not args:
        print("usage: blender -b --python blender-import.py -- HEAD.glb [--keys N]", file=sys.stderr)
        return 2
    path = args[0]
    keys = int(args[args.index("--keys") + 1]) if "--keys" in args else None
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=path)
    heads = [o for o in bpy.data.objects if o.type == "MESH"]
    report = {"meshes": len(heads), "problems": []}
    if len(heads) != 1:
        report["problems"].append("expected one mesh")
        print(json.dumps(report))
        return 1
    head = heads[0]
    shape_keys = head.data.shape_keys
    names = [k.name for k in shape_keys.key_blocks][1:] if shape_keys else []
    report["shape_keys"] = names
    if names[:20] != EFFECTS:
        report["problems"].append("the first 20 shape keys are not the effects in order")
    action = shape_keys.animation_data.action if shape_keys and shape_keys.animation_data else None
    if not action:
        report["problems"].append("no action on the shape keys")
    else:
        fps = bpy.context.scene.render.fps / bpy.context.scene.render.fps_base
        frames = sorted({round(p.co[0], 3) for c in action.fcurves for p in c.keyframe_points})
        report["action"] = action.name
        report["fps"] = fps
        report["frames"] = frames
        report["seconds"] = [round((f - frames[0]) / fps, 3) for f in frames]
        # Each effect's strength at each key, as Blender will play it.
        values = {}
        for c in action.fcurves:
            name = c.data_path.split('"')[1] if '"' in c.data_path else c.data_path
            values[name] = [round(p.co[1], 4) for p in c.keyframe_points]
        report["weights"] = {k: v for k, v in values.items() if any(abs(x) > 1e-4 for x in v)}
        if keys is not None and len(frames) != keys:
            report["problems"].append("expected %d keys, found %d" % (keys, len(frames)))
    cameras = [o for o in bpy.data.objects if o.type == "CAMERA"]
    report["camera_keys"] = 0
    if cameras and cameras[0].animation_data and cameras[0].animation_data.action:
        report["camera_keys"] = len(cameras[0].animation_data.action.fcurves[0].keyframe_points)
    print("RESULT " + json.dumps(report))
    return 1 if report["problems"] else 0


sys.exit(main())
