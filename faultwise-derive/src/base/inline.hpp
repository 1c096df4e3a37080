// FW_INLINE marks the one-line accessors of the core's containers, and the few one-line helpers
// that run for every output token (the wire's byte writers): inlined even in unoptimised builds,
// the plug-in's default, they have no function of their own to compile for each element type,
// nor a call to make at each use.
#pragma once

#if defined(__GNUC__)
#define FW_INLINE __attribute__((always_inline))
#else
#define FW_INLINE
#endif
