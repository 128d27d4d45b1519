/* Preloaded into the test programs of the sanitizer pass. Mesa unloads its
 * driver when a display is terminated, and LeakSanitizer then reports the
 * driver's own allocations with stacks that end in an unloaded module, which no
 * suppression can name. Keeping the driver (and what it loaded) in memory lets
 * tests/lsan.supp name it; every other dlclose goes through unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stddef.h>
#include <string.h>

static int isGlDriver(const char* path) {
  return path != NULL && (strstr(path, "_dri.so") != NULL || strstr(path, "libgallium") != NULL ||
                          strstr(path, "libLLVM") != NULL);
}

int dlclose(void* handle) {
  static int (*realDlclose)(void*) = NULL;
  struct link_map* map = NULL;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != NULL && isGlDriver(map->l_name)) {
    return 0;
  }
  if (realDlclose == NULL) {
    realDlclose = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
  }
  return realDlclose != NULL ? realDlclose(handle) : -1;
}
