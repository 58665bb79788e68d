#include "picture/pictures.h"

