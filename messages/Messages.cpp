// The records are header-only; this unit gives the library a body and compiles every header once.
#include "messages/Messages.h"
