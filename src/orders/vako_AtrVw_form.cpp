#include "orders/vako_AtrVw.h"
