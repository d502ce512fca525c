/*
 * ListChosen: an example Vornix plug-in. It prints the chosen files (one path per line, after
 * a line with their counts) on standard output and marks each of them successful, so "Select
 * Successful" chooses them again afterwards.
 *
 * Build:  cc -shared -fPIC -fvisibility=hidden -I<vornix>/include ListChosen.c -o ListChosen.plgn
 * Install: copy ListChosen.plgn into ~/.local/share/vornix/plugins/
 */
#include "vornix/plugin.h"

#include <stdio.h>
#include <string.h>

static char language[64];

VRX_PLUGIN_EXPORT const char* GetPluginTitle(void)
{
    return "List chosen files";
}

VRX_PLUGIN_EXPORT int32_t getMagicNumber(void)
{
    return VRX_PLUGIN_INTERFACE_LEVEL;
}

VRX_PLUGIN_EXPORT int32_t getPluginInfo(void)
{
    return VRX_PLUGIN_NEEDS_FILES;
}

VRX_PLUGIN_EXPORT void PluginParameters(int32_t index, const char* value)
{
    if (index == 1 && value != NULL) {
        strncpy(language, value, sizeof language - 1);
        language[sizeof language - 1] = '\0';
    }
}

VRX_PLUGIN_EXPORT int32_t StartPlugin(const VrxPluginHost* host)
{
    if (host == NULL || host->FileService == NULL) return 0;
    const int32_t* counts = (const int32_t*)host->FileService(host->context, VRX_SERVICE_COUNTS, NULL);
    if (counts != NULL) printf("%d chosen, %d of them files\n", (int)counts[0], (int)counts[1]);
    const TChosenFile* file;
    while ((file = (const TChosenFile*)host->FileService(host->context, VRX_SERVICE_NEXT_FILE, NULL)) != NULL) {
        const char* separator = strcmp(file->folder, "/") == 0 ? "" : "/";
        printf("%s%s%s\n", file->folder, separator, file->name);
        TFileResult result;
        memset(&result, 0, sizeof result);
        result.flags = VRX_STATUS_SUCCESSFUL;
        host->FileService(host->context, VRX_SERVICE_REPORT_RESULT, &result);
    }
    fflush(stdout);
    return 1;
}
