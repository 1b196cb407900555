#pragma once
// A line with what the German messages hold beyond ASCII: umlauts, ß, the low and high quotes,
// the dash; and the euro sign, which no single-byte console code page of the West has at 0x80.
inline constexpr char kGermanText[] = "Größe: „Übermaß“ – äöü ÄÖÜ ß €\n";
