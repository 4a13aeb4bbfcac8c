// The combined checksum the online-ranked data set must give when
// classGalaxy::LoadMods reads it. A program sets the one of the set it
// ships with (QV_ONLINE_DATA_CHECKSUM, written at build time by
// apps/online_checksum from the bundled set); unset, it is empty, which no
// set gives, so every online-ranked load is found tampered. Tests set their
// own through SetExpectedOnlineDataChecksumForTests (galaxy/galaxy.h).
//
// Main thread, before the first data load.
#pragma once

void SetExpectedOnlineDataChecksum(const char* checksum);
