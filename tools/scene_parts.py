"""Pieces of scene content that more than one generator puts in its scenes."""


def water_effects():
    """The splash (droplets and its sound) and the rings a swimmer leaves on the water: the
    children of a water body (the yard's pond, the town's lake)."""
    return [
        {"name": "Splash", "components": [
            {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.1,
             "rateOverTime": 0, "burstCount": 70, "startLifetime": 0.6, "lifetimeVariation": 0.3,
             "startSpeed": 2.8, "speedVariation": 0.4, "startSize": 0.16, "endSize": 0.07,
             "gravityModifier": 1, "spreadAngle": 26, "shapeRadius": 0.25,
             "startColor": "#f4fbfff0", "endColor": "#dff0ff30", "maxParticles": 140},
            {"type": "AudioSource", "clip": "Audio/Splash", "playOnAwake": False}]},
        {"name": "Ripples", "components": [
            {"type": "ParticleSystem", "playOnAwake": False, "looping": False, "rateOverTime": 0,
             "flatRings": True, "startLifetime": 1.7, "lifetimeVariation": 0, "startSpeed": 0,
             "startSize": 0.5, "endSize": 2.2, "startColor": "#ffffffb0", "endColor": "#ffffff00",
             "maxParticles": 40}]},
    ]
