#include "navigation/agent_step.h"
