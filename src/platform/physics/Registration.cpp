/*
 * Adds both component types to the shared registry; a repeated call only replaces each entry with
 * an equivalent factory.
 */
#include "platform/physics/Registration.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/reflect/ComponentRegistry.h"

namespace qv {

void RegisterPhysicsAudioComponents() {
    ComponentRegistry::instance().Register<BoxCollider>();
    ComponentRegistry::instance().Register<AudioSource>();
}

} // namespace qv
