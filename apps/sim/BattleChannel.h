// One JSON object per line between a headless battle's parent and one of its side
// processes, over a pair of pipe ends. Every call blocks until its line is through.
#pragma once

#include <json/json.h>

#include <string>

namespace selvo {

class BattleChannel {
 public:
  // Takes over both descriptors (closed with the channel); -1 for none.
  BattleChannel(int readFd, int writeFd);
  ~BattleChannel();
  BattleChannel(const BattleChannel&) = delete;
  BattleChannel& operator=(const BattleChannel&) = delete;

  bool send(const Json::Value& message);
  // False at the end of the stream or for a line that is not a JSON object.
  bool receive(Json::Value& message);
  void close();

 private:
  int m_readFd;
  int m_writeFd;
  std::string m_buffer;
};

}  // namespace selvo
