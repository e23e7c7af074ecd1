#pragma once

#include "core/catalog_registry.h"
#include "core/registry_mutex.h"

// The process-wide catalog registry and the mutex that guards it once
// requests run. Module start uses the registry alone, without the lock.
extern qz::catalog_registry the_registry;

// The mutex as selections take it: they release it while they read a file.
qz::registry_mutex& the_registry_mutex();

void registry_mutex_create();
void registry_mutex_destroy();
