#pragma once

#include <string>
#include <utility>

// The storage calls report a failure through an optional error out-parameter; null means the
// caller does not want the text.
inline void SetError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}
