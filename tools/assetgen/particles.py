"""Particle effects as XML property lists in the usual particle-designer
layout, each naming a small texture that lies beside it."""

import plistlib

from draw import Pen, radial_alpha, star_points

GL_ONE = 1
GL_SRC_ALPHA = 770
GL_ONE_MINUS_SRC_ALPHA = 771

EMITTER_GRAVITY = 0
POSITION_FREE = 0  # emitted particles stay where they were born: trails


def _colour(prefix, rgba):
    return {f"{prefix}Red": float(rgba[0]), f"{prefix}Green": float(rgba[1]),
            f"{prefix}Blue": float(rgba[2]), f"{prefix}Alpha": float(rgba[3])}


def _effect(texture, **over):
    """Every key a loader of this format may look for, with quiet defaults."""
    p = {
        "configName": "",
        "textureFileName": texture,
        "emitterType": EMITTER_GRAVITY,
        "positionType": POSITION_FREE,
        "maxParticles": 50,
        "duration": -1.0,
        "particleLifespan": 1.0, "particleLifespanVariance": 0.0,
        "angle": 90.0, "angleVariance": 0.0,
        "speed": 0.0, "speedVariance": 0.0,
        "gravityx": 0.0, "gravityy": 0.0,
        "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
        "sourcePositionx": 0.0, "sourcePositiony": 0.0,
        "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
        "startParticleSize": 16.0, "startParticleSizeVariance": 0.0,
        "finishParticleSize": 0.0,
        # Both spellings of this key are in circulation.
        "finishParticleSizeVariance": 0.0, "FinishParticleSizeVariance": 0.0,
        "rotationStart": 0.0, "rotationStartVariance": 0.0,
        "rotationEnd": 0.0, "rotationEndVariance": 0.0,
        "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
        "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
        "blendFuncSource": GL_SRC_ALPHA,
        "blendFuncDestination": GL_ONE,
    }
    p.update(_colour("startColor", (1, 1, 1, 1)))
    p.update(_colour("startColorVariance", (0, 0, 0, 0)))
    p.update(_colour("finishColor", (1, 1, 1, 0)))
    p.update(_colour("finishColorVariance", (0, 0, 0, 0)))
    for k, v in over.items():
        p[k] = v
    # Enough particles a second to keep the pool full.
    p["emissionRate"] = round(p["maxParticles"] / p["particleLifespan"], 3)
    return p


def effects():
    burst = _effect(
        "fx_spark.png", configName="right_click",
        maxParticles=60, duration=0.15,
        particleLifespan=0.6, particleLifespanVariance=0.2,
        angle=90.0, angleVariance=360.0, speed=180.0, speedVariance=60.0,
        gravityy=-150.0,
        startParticleSize=22.0, startParticleSizeVariance=8.0, finishParticleSize=4.0,
        sourcePositionVariancex=6.0, sourcePositionVariancey=6.0,
        **_colour("startColor", (1.0, 0.9, 0.35, 1.0)),
        **_colour("startColorVariance", (0.0, 0.1, 0.3, 0.0)),
        **_colour("finishColor", (1.0, 0.45, 0.1, 0.0)))
    star = _effect(
        "fx_star.png", configName="color_star1",
        maxParticles=90, duration=1.3,
        particleLifespan=0.45, particleLifespanVariance=0.1,
        angle=90.0, angleVariance=360.0, speed=12.0, speedVariance=6.0,
        startParticleSize=30.0, startParticleSizeVariance=4.0, finishParticleSize=6.0,
        rotationStart=0.0, rotationStartVariance=180.0, rotationEnd=180.0, rotationEndVariance=90.0,
        **_colour("startColor", (1.0, 0.85, 0.2, 1.0)),
        **_colour("startColorVariance", (0.0, 0.15, 0.4, 0.0)),
        **_colour("finishColor", (1.0, 0.3, 0.8, 0.0)))
    sparkle = _effect(
        "fx_spark.png", configName="Object_Found_plist",
        maxParticles=45, duration=-1.0,
        particleLifespan=0.9, particleLifespanVariance=0.3,
        angle=90.0, angleVariance=360.0, speed=25.0, speedVariance=10.0,
        sourcePositionVariancex=28.0, sourcePositionVariancey=28.0,
        startParticleSize=26.0, startParticleSizeVariance=10.0, finishParticleSize=2.0,
        **_colour("startColor", (1.0, 1.0, 0.75, 1.0)),
        **_colour("startColorVariance", (0.0, 0.0, 0.25, 0.0)),
        **_colour("finishColor", (1.0, 0.8, 0.2, 0.0)))
    return {"right_click.plist": burst, "color_star1.plist": star, "Object_Found_plist.plist": sparkle}


def plist_bytes(effect):
    return plistlib.dumps(effect, fmt=plistlib.FMT_XML, sort_keys=True)


def texture(name):
    if name == "fx_spark.png":
        return radial_alpha(32, 32, (255, 255, 255), inner=0.0, power=2.0, peak=255)
    p = Pen(32, 32, outline=False)
    p.poly(star_points(0.5, 0.53, 0.48, 0.2), (255, 255, 255, 255), outline=False)
    return p.done()
