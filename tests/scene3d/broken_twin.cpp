// The broken twin of the library: one exported symbol that has no row in the
// export table, which the export check must refuse.
__attribute__((visibility("default"))) int ScenelithScratchSymbol() { return 7; }
