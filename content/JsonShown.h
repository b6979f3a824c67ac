#pragma once

#include <string>

#include "platform/storage/Text.h"

// A value from a designer's file, safe for one error line: strings quoted and cut, lists and objects
// by kind only (dumping them whole is unbounded in size and depth), numbers as written.
template <class JsonValue>
std::string ShownForLog(const JsonValue& value) {
    using Type = typename JsonValue::value_t;
    switch (value.type()) {
        case Type::string:
            return QuotedForLog(value.template get_ref<const std::string&>());
        case Type::array:
            return "an array of " + std::to_string(value.size()) + " items";
        case Type::object:
            return "an object of " + std::to_string(value.size()) + " keys";
        default:
            return EscapedForLog(value.dump(), 60);
    }
}
