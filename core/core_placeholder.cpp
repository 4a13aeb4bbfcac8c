// Placeholder so the core library has a translation unit until its first module lands.
