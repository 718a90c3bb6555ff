#include "containers_fixture.h"
