// The opponent's room messages as the battle tests hand them in: play reports and set-up
// messages with their block lists.
#pragma once

#include <json/json.h>

#include <initializer_list>

namespace selvo {

// In the message the column and row travel as "x" and "y", and the hit points as "hp".
struct BlockEntry {
  int kind;
  int column;
  int row;
  int hitPoints;
};

// "ki" is 1 for a position report and 0 for a block report. A false flag leaves its key out
// instead of sending 0, so the receiver sees an absent member.
inline Json::Value positionReport(int tick, int paddleX, int ballX, int ballY,
                                  bool ballMoving = true, bool ballLost = false) {
  Json::Value message(Json::objectValue);
  message["command"] = "msg_main_trunend";
  message["ki"] = 1;
  message["ti"] = tick;
  message["brx"] = paddleX;
  message["bry"] = 121;
  message["blx"] = ballX;
  message["bly"] = ballY;
  if (ballMoving) message["blmv"] = 1;
  if (ballLost) message["bldi"] = 1;
  return message;
}

// Besides the changed cell this carries a paddle and a ball position, fixed at the same values
// that startConsumer reports.
inline Json::Value blockReport(int tick, int column, int row, int hitPoints) {
  Json::Value message(Json::objectValue);
  message["command"] = "msg_main_trunend";
  message["ki"] = 0;
  message["ti"] = tick;
  message["x"] = column;
  message["y"] = row;
  message["hp"] = hitPoints;
  message["brx"] = 237;
  message["bry"] = 121;
  message["blx"] = 237;
  message["bly"] = 142;
  message["blmv"] = 1;
  return message;
}

inline Json::Value blockList(std::initializer_list<BlockEntry> entries) {
  // Starting from an array value makes an empty list an empty JSON array, not null. The order of
  // the entries is kept.
  Json::Value list(Json::arrayValue);
  for (const BlockEntry& entry : entries) {
    Json::Value item(Json::objectValue);
    item["kind"] = entry.kind;
    item["x"] = entry.column;
    item["y"] = entry.row;
    item["hp"] = entry.hitPoints;
    list.append(item);
  }
  return list;
}

// The other player's answer to the set-up: no layout, so no blocks of this side's own.
inline Json::Value setupAnswer(const Json::Value& blocks, int blockCount,
                               const Json::Value& fixedBlocks, int fixedCount) {
  // The counts are taken as given and not from the lists, so a caller must keep the two in step,
  // or can make them differ on purpose.
  Json::Value message(Json::objectValue);
  message["command"] = "msg_main_init_ack";
  message["blockcnt"] = blockCount;
  message["blocklist"] = blocks;
  message["fix_blockcnt"] = fixedCount;
  message["fix_blocklist"] = fixedBlocks;
  message["barx"] = 237.0;
  message["bary"] = 121.0;
  message["ballx"] = 237.0;
  message["bally"] = 142.0;
  return message;
}

}  // namespace selvo
