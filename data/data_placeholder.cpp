// Placeholder so the game library has a translation unit until its first module lands.
