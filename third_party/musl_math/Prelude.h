/* Included before each source: what musl's own build gives them, on a glibc system. glibc's
 * <math.h> declares __sin, __cos and __tan for itself, so musl's kernels of those names are
 * renamed first. */
#include <math.h>
#define __sin musl_kernel_sin
#define __cos musl_kernel_cos
#define __tan musl_kernel_tan
#define __sinl musl_kernel_sinl
#define __cosl musl_kernel_cosl
#define __tanl musl_kernel_tanl
#define hidden __attribute__((visibility("hidden")))
#define weak_alias(old, new) extern __typeof(old) new __attribute__((weak, alias(#old)))
