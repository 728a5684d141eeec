/*
 * Gives the pure virtual destructor the body that derived destructors call.
 */
#include "services/sys_notify.h"

CSysNotify::~CSysNotify() = default;
