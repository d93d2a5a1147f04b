/*
 * Supplies the popup, toast and label texts for eight Asian language files as one list of tables.
 * Each table pairs a resource path with its texts, and a text is tied to its id only by its
 * position, so the order must be the same in every language and must follow kStringIds. The tables
 * hold pointers to string literals, which live as long as the program, so the returned list can be
 * copied freely and nothing has to be freed.
 */
#include "tools/assetgen/strings/StringTables.h"

namespace assetgen {

// Questions shown by the pause layer and the pause-limit toast are shown as they are, so
// they carry no "|" and are wrapped by the label instead.
std::vector<StringTable> asianStringTables() {
  // Neighbouring literals without a comma between them form one text, as in the long rating
  // request, so a lost comma would join two texts and move every later one to the wrong id. Breaks
  // are set per language: the service error has a "|" in Korean but fits on one line in Chinese.
  // The third to fifth texts, on leaving for the main menu, restarting and pausing too long, carry
  // no "|" in any of these tables. Of the suffixes, "in" is Indonesian, "zh_cn" simplified Chinese
  // and plain "zh" traditional Chinese.
  return {
      {"raw/string_k.xml",
       {"셀보", "게임을 종료하시겠습니까?", "게임을 포기하고 메인 메뉴로 돌아가시겠습니까?",
        "게임을 처음부터 다시 시작하시겠습니까?", "일시 정지 시간이 너무 길어 대전에서 나갔습니다.",
        "셀보를 재미있게 즐기고 계신가요?|마음에 드셨다면 옵션 메뉴에서|게임을 평가해 주세요.|"
        "플레이해 주셔서 감사합니다!",
        "나", "상대방이 응답하지 않습니다.|계속 기다리시겠습니까?",
        "게임 서비스에|오류가 발생했습니다.", "상대방이 대전을 떠났습니다.",
        "대전방과의 연결이|끊어졌습니다.",
        "게임 버전이 낮아|대전할 수 없습니다.|최신 버전으로 업데이트해 주세요."}},
      {"raw/string_j.xml",
       {"セルボ", "ゲームを終了しますか？", "ゲームをあきらめてメインメニューに戻りますか？",
        "ゲームを最初からやり直しますか？", "一時停止の時間が長すぎたため、対戦から退出しました。",
        "セルボを楽しんでいますか？|気に入っていただけたら、|オプションメニューから|"
        "評価をお願いします！",
        "自分", "対戦相手から応答がありません。|このまま待ちますか？",
        "ゲームサービスで|エラーが発生しました。", "対戦相手が退出しました。",
        "対戦ルームとの接続が|切れました。",
        "ゲームのバージョンが古いため|対戦できません。最新版に|アップデートしてください。"}},
      {"raw/string_zh_cn.xml",
       {"Selvo", "确定要退出游戏吗？", "确定要放弃本局游戏并返回主菜单吗？",
        "确定要从头重新开始本局游戏吗？", "暂停时间过长，你已退出对战。",
        "喜欢 Selvo 吗？|如果喜欢，请在选项菜单中|为游戏评分。|感谢你的支持！", "我",
        "对手没有响应。|要继续等待吗？", "游戏服务发生错误。", "对手已离开对战。",
        "与对战房间的连接已断开。", "游戏版本过旧，无法对战。|请更新到最新版本。"}},
      {"raw/string_zh.xml",
       {"Selvo", "確定要結束遊戲嗎？", "確定要放棄本局遊戲並返回主選單嗎？",
        "確定要從頭重新開始本局遊戲嗎？", "暫停時間過長，你已離開對戰。",
        "喜歡 Selvo 嗎？|如果喜歡，請在選項選單中|為遊戲評分。|感謝你的支持！", "我",
        "對手沒有回應。|要繼續等待嗎？", "遊戲服務發生錯誤。", "對手已離開對戰。",
        "與對戰房間的連線已中斷。", "遊戲版本過舊，無法對戰。|請更新至最新版本。"}},
      {"raw/string_th.xml",
       {"Selvo", "ต้องการออกจากเกมหรือไม่?", "ต้องการยอมแพ้เกมนี้และกลับไปที่เมนูหลักหรือไม่?",
        "ต้องการเริ่มเกมนี้ใหม่ตั้งแต่ต้นหรือไม่?", "คุณหยุดเกมไว้นานเกินไป จึงออกจากการแข่งขันแล้ว",
        "สนุกกับ Selvo ไหม?|ถ้าชอบ ฝากให้คะแนนที่เมนูตัวเลือกนะ|ขอบคุณที่ร่วมสนุก!", "ฉัน",
        "คู่แข่งไม่ตอบสนอง|ต้องการรอต่อหรือไม่?", "เกิดข้อผิดพลาดกับบริการเกม", "คู่แข่งออกจากการแข่งขันแล้ว",
        "การเชื่อมต่อกับห้องแข่งขัน|ขาดหายไป", "เวอร์ชันเกมของคุณเก่าเกินไป|โปรดอัปเดตเกมเพื่อเล่นการแข่งขันนี้"}},
      {"raw/string_in.xml",
       {"Selvo", "Ingin keluar dari game?", "Menyerah di permainan ini dan kembali ke menu utama?",
        "Mulai ulang permainan ini dari awal?",
        "Permainan dijeda terlalu lama, jadi kamu keluar dari pertandingan.",
        "Suka bermain Selvo?|Kalau suka, beri nilai game|ini dari menu Opsi.|Terima kasih sudah "
        "bermain!",
        "Saya", "Lawan tidak merespons.|Ingin terus menunggu?",
        "Terjadi kesalahan pada|layanan game.", "Lawan telah keluar dari|pertandingan.",
        "Koneksi ke ruang|pertandingan terputus.",
        "Versi Selvo kamu sudah usang.|Perbarui game untuk|memainkan pertandingan ini."}},
      {"raw/string_vi.xml",
       {"Selvo", "Bạn có muốn thoát|trò chơi không?",
        "Bạn có muốn bỏ cuộc ván này và quay về menu chính không?",
        "Bạn có muốn chơi lại ván này từ đầu không?",
        "Trò chơi bị tạm dừng quá lâu nên bạn đã rời khỏi trận đấu.",
        "Bạn thích Selvo chứ?|Nếu thấy hay, hãy đánh giá|trò chơi trong mục Tùy chọn.|Cảm ơn "
        "bạn đã chơi!",
        "Tôi", "Đối thủ không phản hồi.|Bạn có muốn tiếp tục chờ?",
        "Đã xảy ra lỗi với|dịch vụ trò chơi.", "Đối thủ đã rời khỏi|trận đấu.",
        "Mất kết nối với|phòng đấu.",
        "Phiên bản trò chơi đã cũ.|Hãy cập nhật Selvo|để chơi trận đấu này."}},
      {"raw/string_hi.xml",
       {"Selvo", "क्या आप गेम से बाहर|निकलना चाहते हैं?", "क्या आप यह गेम छोड़कर मुख्य मेनू पर लौटना चाहते हैं?",
        "क्या आप यह गेम शुरू से दोबारा खेलना चाहते हैं?",
        "गेम बहुत देर तक रुका रहा, इसलिए आप मुकाबले से बाहर हो गए।",
        "क्या आपको Selvo पसंद आ रहा है?|अगर हाँ, तो विकल्प मेनू में|जाकर गेम को रेटिंग दें।|"
        "खेलने के लिए धन्यवाद!",
        "मैं", "प्रतिद्वंद्वी जवाब नहीं दे रहा है।|क्या आप और इंतज़ार करेंगे?", "गेम सेवा में कोई|त्रुटि हुई है।",
        "प्रतिद्वंद्वी ने मुकाबला|छोड़ दिया है।", "मुकाबले के रूम से|कनेक्शन टूट गया।",
        "आपका Selvo वर्ज़न पुराना है।|इस मुकाबले में खेलने के लिए|गेम अपडेट करें।"}},
  };
}

}  // namespace assetgen
