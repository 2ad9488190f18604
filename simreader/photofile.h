// The holder photo the program reads: zp.bmp in the program's own folder
// (that of the .exe, which need not be this DLL's).
#pragma once

#include <string>

#include "card.h"
#include "image.h"

std::wstring PhotoPath();

// Leaves the photo of `card` (generated, copied, deleted or kept), paths
// of photo files being relative to `baseDir`. `shown` gets the picture for
// the record image; `error` says what went wrong when false is returned.
bool PlacePhoto(const sim::Card& card, const std::wstring& baseDir, sim::Image& shown, std::wstring& error);

// Any BMP Windows can load, as RGB; empty when it cannot.
sim::Image LoadBmpFile(const std::wstring& path);
