#pragma once

#include "core/catalog_registry.h"

// The process-wide catalog registry and the mutex that guards it once
// requests run. Module start uses the registry alone, without the lock.
extern qz::catalog_registry the_registry;

void registry_mutex_create();
void registry_mutex_destroy();
void registry_lock();
void registry_unlock();
