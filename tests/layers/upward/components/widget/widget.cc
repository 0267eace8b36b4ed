// Allowed except the container: a component sees only platform, ini and the outside headers.
#include "components/widget/widget.h"
#include "src/containers/hash.h"
#include "src/outside/widget.h"
