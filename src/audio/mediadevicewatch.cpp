#include "mediadevicewatch.h"

#ifdef VANTRELO_GSTREAMER
#include <gst/gst.h>

#include <initializer_list>
#endif

void keepMediaDeviceWatchOffTheServer()
{
#ifdef VANTRELO_GSTREAMER
    // Qt starts GStreamer again later, which does nothing more. The monitor
    // skips a provider ranked below marginal (the environment's
    // GST_PLUGIN_FEATURE_RANK does not reach device providers here).
    gst_init(nullptr, nullptr);
    GstRegistry* registry = gst_registry_get();
    for (const char* provider : {"pulsedeviceprovider", "pipewiredeviceprovider"}) {
        if (GstPluginFeature* feature = gst_registry_lookup_feature(registry, provider)) {
            gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
            gst_object_unref(feature);
        }
    }
#endif
}
