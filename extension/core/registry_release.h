#ifndef QZ_REGISTRY_RELEASE_H
#define QZ_REGISTRY_RELEASE_H

#include "catalog_registry.h"

// Frees everything a registry holds and leaves it empty. The extension never
// calls this (its registry lasts as long as the process); tests and tools
// use it to run leak-free.
void registry_release(catalog_registry& registry);

#endif
