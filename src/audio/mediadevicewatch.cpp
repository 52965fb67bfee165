#include "mediadevicewatch.h"

#ifdef VANTRELO_GSTREAMER
#include <gst/gst.h>
#endif

void keepMediaDeviceMonitorIdle()
{
#ifdef VANTRELO_GSTREAMER
    // Qt starts GStreamer again later, which does nothing more. The monitor
    // skips a provider ranked below marginal (the environment's
    // GST_PLUGIN_FEATURE_RANK does not reach device providers here).
    gst_init(nullptr, nullptr);
    GList* providers = gst_device_provider_factory_list_get_device_providers(GST_RANK_NONE);
    for (GList* each = providers; each; each = each->next)
        gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(each->data), GST_RANK_NONE);
    gst_plugin_feature_list_free(providers);
#endif
}
