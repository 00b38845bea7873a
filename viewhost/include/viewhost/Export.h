#pragma once

// Symbols of the engine library and of the plug-in libraries that others link against.
#define VIEWHOST_EXPORT __attribute__((visibility("default")))
