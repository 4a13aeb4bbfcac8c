// Fixed random draws for an emitter of the scene library, for pictures that
// must not depend on how many emitters a program made before (golden
// images, measurements): the emitter's values come from source(context)
// from then on; a null source goes back to its own generator. An emitter of
// another kind is left as it is.
#pragma once

#include "scene3d/particle_emitter.h"

SCENELITH_API void SetEmitterRandomSource(IParticleEmitter* emitter, CParticleEmitter::RandomSource source,
                                          void* context);
