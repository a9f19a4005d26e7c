// UsageStats: notifications, the behaviour manager, its item store and parameters file.
#pragma once

#include <usagestats/behave_params.h>
#include <usagestats/behavior_mgr.h>
#include <usagestats/event.h>
#include <usagestats/measurement.h>
#include <usagestats/notifications.h>
#include <usagestats/pending_items.h>
#include <usagestats/storage.h>
#include <usagestats/storage_item.h>
#include <usagestats/traffic.h>
