#pragma once
// The browser's way to hand the player a file: the page offers the bytes as a download (a Blob
// behind a link the page clicks), kept where the browser keeps downloads.
#include <cstdint>
#include <string>
#include <vector>

/// False when the page could not offer it (the reason is on the console).
bool BrowserDownload(const std::string& name, const std::vector<uint8_t>& bytes);
