#pragma once
// The JSON parser, for the sources that walk content documents (the content loader, the
// asset and configuration readers). Headers use the forward declaration and the readers in
// FieldTraits.h instead, so that the parser is compiled only where content is parsed.
#include "engine/core/FieldTraits.h"

#include <nlohmann/json.hpp>
