#pragma once

// open_basedir for the module's paths: the engine's own check, with its own
// warning, so that a script reaches through the module no file that PHP's
// own functions would refuse it.

#include "qz_zend.h"

// Whether open_basedir limits what this request reaches.
bool open_basedir_in_effect();

// Whether the request may reach `path` as the engine resolves it (a
// catalog directory, which VCWD_REALPATH canonicalises next: off Windows a
// '\' is a plain character there, so it is one here too, or a link named
// "x\.." would be checked as "x/.." and followed elsewhere); when not, the
// engine has warned.
bool open_basedir_allows(const char* path);

// For a request under open_basedir: the path the platform is to open for
// `path`, in request memory, or null when the check refuses it (the engine
// has warned). It is the absolute path the check resolved (against the
// script's working directory, links and ".." followed), so that the file
// opened is the one allowed, even in a thread-safe engine, where the
// script's working directory is not the process's.
char* open_basedir_reach(const char* path);
