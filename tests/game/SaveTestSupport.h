#pragma once

// Kept for the tests that include the fixture by its first name.
#include "tests/support/SaveFolder.h"
