// The five event handlers. They keep no state: everything they know they read through the
// control services, everything they change they write back, and bad input is reported by
// one message box that leaves everything as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "services/services.h"

namespace qorvel::board {

// A point read from the coordinate boxes, with the byte position of its glyph.
struct TargetPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t position = 0;
};

// Reads 编辑框1 (x) and 编辑框2 (y). Shows "请输入坐标" or "棋盘尺寸为19×19" and gives no
// point when they are empty or out of range.
std::optional<TargetPoint> ReadTargetPoint();

void PlaceStone();                                      // click of 按钮4 "落子"
void RemoveStone();                                     // click of 按钮5 "提子"
void ToggleGame();                                      // click of 按钮1 "开始" / "停止"
void ResetBoard();                                      // click of 按钮3 "重置"
void PickPoint(int32_t h, int32_t v, int32_t keys);     // press on 透明标签1

// One axis of a press position to the text of a point number, 16 pixels per point.
std::string PixelToPoint(int32_t pixel);

// The handlers, and the board label's describer, by the names the form binds them with.
std::span<const HandlerEntry> Handlers();

}  // namespace qorvel::board
