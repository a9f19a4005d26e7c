// UsageStats: notifications, the behaviour manager, its item store and parameters file.
#pragma once

#include <usagestats/traffic.h>
#include <usagestats/notifications.h>
