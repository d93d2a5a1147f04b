/*
 * Looks up art texts in a table keyed by the English wording, with one column for each language
 * from simplified Chinese on. translatedText turns the language into a column and the text into a
 * row, and answers null when either is missing. isDeliberatelyEnglish builds on that lookup and
 * adds a short list of exceptions, while isSameInEveryLanguage checks names only and does not
 * touch the table. The data is constant, so calls may come in any order and the returned pointers
 * stay good for the whole run.
 */
#include "tools/assetgen/common/ArtWords.h"

#include <array>
#include <cstring>

namespace assetgen {

namespace {

// The enum value of the first column, 3 here: English, Korean and Japanese hold 0 to 2 and so fall
// before the table. The table's languages have to be the last ones of the enum, in the order of
// the columns. A language put in before this one moves the start along and gets no column; one put
// in after it shifts the columns behind it, so each row then needs its new text at that same
// place.
constexpr int kFirstTableLanguage = static_cast<int>(ArtLanguage::CHINESE_SIMPLIFIED);
// Columns in a row: 16 - 3 = 13. Raising kArtLanguageCount widens the rows at once, and the new
// last slot stays null until a text is written there.
constexpr int kTableLanguages = kArtLanguageCount - kFirstTableLanguage;

// One text in simplified and traditional Chinese, Spanish, Russian, Portuguese, German,
// French, Italian, Thai, Indonesian, Vietnamese, Hindi and Turkish, in that order.
struct Translation {
  // The key. It has to equal the text given to translatedText byte for byte, with the same case,
  // punctuation and line breaks.
  const char* english;
  // Indexed by the enum value less kFirstTableLanguage, so Spanish (5) is at 2 and Turkish (15) at
  // 12. A fourteenth text does not compile, but a row with too few does: the slots left over are
  // null, and translatedText then answers as if the text had no row.
  std::array<const char*, kTableLanguages> texts;
};

// Long texts are built of adjacent literals that the language joins, so only the commas part one
// translation from the next. A comma lost between two of them merges both into one slot, moves the
// later languages one place forward and leaves the last slot null, all without a compile error.
// Labels that differ only in case, such as BATTLE and Battle, need a row each. The advertising
// consent paragraph names the button to tap, so its wording has to change together with the Agree
// row: the German text says Zustimmen in both.
const Translation kTranslations[] = {
    {"START!",
     {"开始!", "開始!", "¡YA!", "СТАРТ!", "JÁ!", "LOS!", "C'EST PARTI !", "VIA!", "เริ่ม!", "MULAI!",
      "BẮT ĐẦU!", "शुरू!", "BAŞLA!"}},
    {"STAGE CLEAR",
     {"关卡完成", "關卡完成", "¡NIVEL SUPERADO!", "УРОВЕНЬ ПРОЙДЕН", "FASE CONCLUÍDA",
      "LEVEL GESCHAFFT", "NIVEAU RÉUSSI", "LIVELLO SUPERATO", "ผ่านด่าน", "TAHAP SELESAI", "QUA MÀN",
      "स्टेज पूरा", "BÖLÜM TAMAM"}},
    {"GAME OVER",
     {"游戏结束", "遊戲結束", "FIN DEL JUEGO", "ИГРА ОКОНЧЕНА", "FIM DE JOGO", "SPIEL VORBEI",
      "PARTIE TERMINÉE", "FINE PARTITA", "จบเกม", "PERMAINAN USAI", "KẾT THÚC", "खेल खत्म",
      "OYUN BİTTİ"}},
    {"RESULT",
     {"结果", "結果", "RESULTADO", "ИТОГ", "RESULTADO", "ERGEBNIS", "RÉSULTAT", "RISULTATO",
      "ผลลัพธ์", "HASIL", "KẾT QUẢ", "परिणाम", "SONUÇ"}},
    {"YOU WIN!",
     {"你赢了!", "你贏了!", "¡GANASTE!", "ПОБЕДА!", "VOCÊ VENCEU!", "GEWONNEN!", "GAGNÉ !",
      "HAI VINTO!", "คุณชนะ!", "KAMU MENANG!", "BẠN THẮNG!", "आप जीते!", "KAZANDIN!"}},
    {"YOU LOSE",
     {"你输了", "你輸了", "HAS PERDIDO", "ПОРАЖЕНИЕ", "VOCÊ PERDEU", "VERLOREN", "PERDU",
      "HAI PERSO", "คุณแพ้", "KAMU KALAH", "BẠN THUA", "आप हारे", "KAYBETTİN"}},
    {"NEW!",
     {"新纪录!", "新紀錄!", "¡NUEVO!", "НОВЫЙ!", "NOVO!", "NEU!", "NOUVEAU !", "NUOVO!", "ใหม่!",
      "BARU!", "MỚI!", "नया!", "YENİ!"}},
    {"CONTINUE?",
     {"继续吗?", "繼續嗎?", "¿CONTINUAR?", "ПРОДОЛЖИТЬ?", "CONTINUAR?", "WEITER?", "CONTINUER ?",
      "CONTINUARE?", "เล่นต่อไหม?", "LANJUTKAN?", "CHƠI TIẾP?", "जारी रखें?", "DEVAM?"}},
    {"SCORE",
     {"分数", "分數", "PUNTOS", "ОЧКИ", "PONTOS", "PUNKTE", "POINTS", "PUNTI", "คะแนน", "SKOR",
      "ĐIỂM", "स्कोर", "SKOR"}},
    {"BEST",
     {"最佳", "最佳", "RÉCORD", "РЕКОРД", "RECORDE", "REKORD", "RECORD", "RECORD", "สูงสุด",
      "TERBAIK", "CAO NHẤT", "सर्वश्रेष्ठ", "REKOR"}},
    {"SOUND ON",
     {"声音 开", "聲音 開", "SONIDO SÍ", "ЗВУК ВКЛ", "SOM LIGADO", "TON AN", "SON ACTIVÉ",
      "AUDIO SÌ", "เปิดเสียง", "SUARA AKTIF", "BẬT ÂM THANH", "ध्वनि चालू", "SES AÇIK"}},
    {"SOUND OFF",
     {"声音 关", "聲音 關", "SONIDO NO", "ЗВУК ВЫКЛ", "SOM DESLIGADO", "TON AUS", "SON COUPÉ",
      "AUDIO NO", "ปิดเสียง", "SUARA MATI", "TẮT ÂM THANH", "ध्वनि बंद", "SES KAPALI"}},
    {"MENU",
     {"菜单", "選單", "MENÚ", "МЕНЮ", "MENU", "MENÜ", "MENU", "MENU", "เมนู", "MENU", "TRÌNH ĐƠN",
      "मेन्यू", "MENÜ"}},
    {"RETRY",
     {"重试", "重試", "REINTENTAR", "ЗАНОВО", "REPETIR", "NOCHMAL", "REJOUER", "RIPROVA", "เล่นใหม่",
      "ULANGI", "CHƠI LẠI", "फिर से", "TEKRAR"}},
    {"CONTINUE",
     {"继续", "繼續", "CONTINUAR", "ДАЛЬШЕ", "CONTINUAR", "WEITER", "CONTINUER", "CONTINUA",
      "เล่นต่อ", "LANJUT", "TIẾP TỤC", "जारी रखें", "DEVAM"}},
    {"SURVIVAL",
     {"生存", "生存", "SUPERVIVENCIA", "ВЫЖИВАНИЕ", "SOBREVIVÊNCIA", "ÜBERLEBEN", "SURVIE",
      "SOPRAVVIVENZA", "เอาชีวิตรอด", "BERTAHAN", "SINH TỒN", "सर्वाइवल", "HAYATTA KAL"}},
    {"STAGE",
     {"关卡", "關卡", "NIVEL", "УРОВЕНЬ", "FASE", "LEVEL", "NIVEAU", "LIVELLO", "ด่าน", "TAHAP",
      "MÀN CHƠI", "स्टेज", "BÖLÜM"}},
    {"BATTLE",
     {"对战", "對戰", "DUELO", "ДУЭЛЬ", "DUELO", "DUELL", "DUEL", "SFIDA", "ประลอง", "TANDING",
      "ĐỐI KHÁNG", "मुकाबला", "DÜELLO"}},
    {"RANKINGS",
     {"排行榜", "排行榜", "CLASIFICACIÓN", "РЕЙТИНГИ", "CLASSIFICAÇÃO", "BESTENLISTE",
      "CLASSEMENTS", "CLASSIFICHE", "อันดับ", "PERINGKAT", "XẾP HẠNG", "रैंकिंग", "SIRALAMA"}},
    {"ACHIEVEMENTS",
     {"成就", "成就", "LOGROS", "ДОСТИЖЕНИЯ", "CONQUISTAS", "ERFOLGE", "SUCCÈS", "OBIETTIVI",
      "ความสำเร็จ", "PENCAPAIAN", "THÀNH TÍCH", "उपलब्धियाँ", "BAŞARIMLAR"}},
    {"WIN",
     {"胜", "勝", "GANA", "ПОБЕДА", "VITÓRIA", "SIEG", "VICTOIRE", "VITTORIA", "ชนะ", "MENANG",
      "THẮNG", "जीत", "GALİP"}},
    {"LOSE",
     {"负", "負", "PIERDE", "ПРОИГРЫШ", "DERROTA", "NIEDERLAGE", "DÉFAITE", "SCONFITTA", "แพ้",
      "KALAH", "THUA", "हार", "MAĞLUP"}},
    {"STAGE SELECT",
     {"选择关卡", "選擇關卡", "ELIGE NIVEL", "ВЫБОР УРОВНЯ", "ESCOLHA A FASE", "LEVEL WÄHLEN",
      "CHOIX DU NIVEAU", "SCEGLI IL LIVELLO", "เลือกด่าน", "PILIH TAHAP", "CHỌN MÀN", "स्टेज चुनें",
      "BÖLÜM SEÇ"}},
    {"Yes", {"是", "是", "Sí", "Да", "Sim", "Ja", "Oui", "Sì", "ใช่", "Ya", "Có", "हाँ", "Evet"}},
    {"No",
     {"否", "否", "No", "Нет", "Não", "Nein", "Non", "No", "ไม่", "Tidak", "Không", "नहीं", "Hayır"}},
    {"OK",
     {"确定", "確定", "Aceptar", "ОК", "OK", "OK", "OK", "OK", "ตกลง", "OK", "OK", "ठीक है",
      "Tamam"}},
    {"More fun from",
     {"更多乐趣来自", "更多樂趣來自", "Más diversión de", "Больше игр от", "Mais diversão da",
      "Mehr Spaß von", "Plus de fun avec", "Altro divertimento da", "สนุกกว่านี้กับ",
      "Keseruan lain dari", "Thêm niềm vui từ", "और मज़ा", "Daha fazla eğlence"}},
    {"Tap to see all our games!",
     {"点击查看我们的全部游戏!", "點擊查看我們的全部遊戲!", "¡Toca para ver todos nuestros juegos!",
      "Нажмите, чтобы увидеть все наши игры!", "Toque para ver todos os nossos jogos!",
      "Tippe für alle unsere Spiele!", "Touchez pour voir tous nos jeux !",
      "Tocca per vedere tutti i nostri giochi!", "แตะเพื่อดูเกมทั้งหมดของเรา!",
      "Ketuk untuk melihat semua game kami!", "Chạm để xem mọi trò chơi của chúng tôi!",
      "हमारे सभी गेम देखने के लिए टैप करें!", "Tüm oyunlarımızı görmek için dokun!"}},
    {"Take a look",
     {"去看看", "去看看", "Echa un vistazo", "Посмотреть", "Dar uma olhada", "Ansehen", "Découvrir",
      "Dai un'occhiata", "ไปดูกัน", "Lihat", "Xem ngay", "देखें", "Göz at"}},
    {"Sound On",
     {"声音:开", "聲音:開", "Sonido: sí", "Звук: вкл", "Som: ligado", "Ton: an", "Son : activé",
      "Audio: sì", "เสียง: เปิด", "Suara: aktif", "Âm thanh: bật", "ध्वनि: चालू", "Ses: açık"}},
    {"Sound Off",
     {"声音:关", "聲音:關", "Sonido: no", "Звук: выкл", "Som: desligado", "Ton: aus", "Son : coupé",
      "Audio: no", "เสียง: ปิด", "Suara: mati", "Âm thanh: tắt", "ध्वनि: बंद", "Ses: kapalı"}},
    {"Rate Selvo",
     {"为 Selvo 评分", "為 Selvo 評分", "Valorar Selvo", "Оценить Selvo", "Avaliar Selvo",
      "Selvo bewerten", "Noter Selvo", "Valuta Selvo", "ให้คะแนน Selvo", "Beri nilai Selvo",
      "Đánh giá Selvo", "Selvo को रेट करें", "Selvo'yu puanla"}},
    {"Our Page",
     {"官方主页", "官方主頁", "Nuestra página", "Наша страница", "Nossa página", "Unsere Seite",
      "Notre page", "La nostra pagina", "เพจของเรา", "Halaman kami", "Trang của chúng tôi",
      "हमारा पेज", "Sayfamız"}},
    {"More Games",
     {"更多游戏", "更多遊戲", "Más juegos", "Другие игры", "Mais jogos", "Mehr Spiele",
      "Plus de jeux", "Altri giochi", "เกมอื่นๆ", "Game lainnya", "Trò chơi khác", "और गेम",
      "Diğer oyunlar"}},
    {"Battle",
     {"对战", "對戰", "Duelo", "Дуэль", "Duelo", "Duell", "Duel", "Sfida", "ประลอง", "Tanding",
      "Đối kháng", "मुकाबला", "Düello"}},
    {"Achievements",
     {"成就", "成就", "Logros", "Достижения", "Conquistas", "Erfolge", "Succès", "Obiettivi",
      "ความสำเร็จ", "Pencapaian", "Thành tích", "उपलब्धियाँ", "Başarımlar"}},
    {"Leaderboards",
     {"排行榜", "排行榜", "Clasificaciones", "Рейтинги", "Classificações", "Bestenlisten",
      "Classements", "Classifiche", "กระดานผู้นำ", "Papan peringkat", "Bảng xếp hạng", "लीडरबोर्ड",
      "Liderlik tabloları"}},
    {"Invite Friends",
     {"邀请好友", "邀請好友", "Invitar amigos", "Пригласить друзей", "Convidar amigos",
      "Freunde einladen", "Inviter des amis", "Invita amici", "ชวนเพื่อน", "Undang teman",
      "Mời bạn bè", "दोस्तों को बुलाएँ", "Arkadaş davet et"}},
    {"Invitations",
     {"收到的邀请", "收到的邀請", "Invitaciones", "Приглашения", "Convites", "Einladungen",
      "Invitations", "Inviti", "คำเชิญ", "Undangan", "Lời mời", "निमंत्रण", "Davetler"}},
    {"Sign in",
     {"登录", "登入", "Iniciar sesión", "Войти", "Entrar", "Anmelden", "Se connecter", "Accedi",
      "ลงชื่อเข้าใช้", "Masuk", "Đăng nhập", "साइन इन करें", "Giriş yap"}},
    {"Sign out",
     {"退出登录", "登出", "Cerrar sesión", "Выйти", "Sair", "Abmelden", "Se déconnecter", "Esci",
      "ออกจากระบบ", "Keluar", "Đăng xuất", "साइन आउट करें", "Çıkış yap"}},
    {"I agree to the terms above",
     {"我同意以上条款", "我同意以上條款", "Acepto las condiciones anteriores",
      "Я принимаю условия выше", "Aceito os termos acima", "Ich stimme den Bedingungen zu",
      "J'accepte les conditions ci-dessus", "Accetto i termini qui sopra", "ฉันยอมรับข้อกำหนดข้างต้น",
      "Saya setuju dengan ketentuan di atas", "Tôi đồng ý với các điều khoản trên",
      "मैं ऊपर दी गई शर्तों से सहमत हूँ", "Yukarıdaki koşulları kabul ediyorum"}},
    {"Your Privacy",
     {"您的隐私", "您的隱私", "Tu privacidad", "Конфиденциальность", "Sua privacidade",
      "Deine Privatsphäre", "Votre vie privée", "La tua privacy", "ความเป็นส่วนตัวของคุณ",
      "Privasi Anda", "Quyền riêng tư của bạn", "आपकी निजता", "Gizliliğiniz"}},
    {"Notice",
     {"提示", "提示", "Aviso", "Уведомление", "Aviso", "Hinweis", "Avis", "Avviso", "ประกาศ",
      "Pemberitahuan", "Thông báo", "सूचना", "Bildirim"}},
    {"Learn more \u203A",
     {"了解更多 \u203A", "了解更多 \u203A", "Más información \u203A", "Подробнее \u203A",
      "Saiba mais \u203A", "Mehr erfahren \u203A", "En savoir plus \u203A", "Scopri di più \u203A",
      "ดูเพิ่มเติม \u203A", "Selengkapnya \u203A", "Tìm hiểu thêm \u203A", "और जानें \u203A",
      "Daha fazla bilgi \u203A"}},
    {"Agree",
     {"同意", "同意", "Aceptar", "Согласен", "Aceitar", "Zustimmen", "Accepter", "Accetto", "ยอมรับ",
      "Setuju", "Đồng ý", "सहमत हूँ", "Kabul et"}},
    {"Disagree",
     {"不同意", "不同意", "Rechazar", "Не согласен", "Recusar", "Ablehnen", "Refuser", "Rifiuto",
      "ไม่ยอมรับ", "Tidak setuju", "Không đồng ý", "असहमत", "Reddet"}},
    {"Privacy (GDPR)",
     {"隐私 (GDPR)", "隱私 (GDPR)", "Privacidad (RGPD)", "Конфиденциальность", "Privacidade (RGPD)",
      "Datenschutz (DSGVO)", "Confidentialité (RGPD)", "Privacy (GDPR)", "ความเป็นส่วนตัว",
      "Privasi (GDPR)", "Quyền riêng tư", "गोपनीयता (GDPR)", "Gizlilik (GDPR)"}},
    {"Selvo and its partners use your device's advertising ID and game data to show you ads, "
     "measure them and improve the game. Tap Agree to allow this. You can withdraw your consent "
     "at any time in Options.",
     {"Selvo 及其合作伙伴会使用您设备的广告 ID 和游戏数据来展示和衡量广告并改进游戏。点击“同意”"
      "即表示允许。您可以随时在选项中撤回同意。",
      "Selvo 及其合作夥伴會使用您裝置的廣告 ID 和遊戲資料來展示和衡量廣告並改善遊戲。點擊「同意」"
      "即表示允許。您可以隨時在選項中撤回同意。",
      "Selvo y sus socios usan el ID de publicidad de tu dispositivo y los datos del juego para "
      "mostrarte anuncios, medirlos y mejorar el juego. Toca Aceptar para permitirlo. Puedes "
      "retirar tu consentimiento en cualquier momento en Opciones.",
      "Selvo и её партнёры используют рекламный идентификатор устройства и игровые данные, "
      "чтобы показывать и оценивать рекламу и улучшать игру. Нажмите «Согласен», чтобы "
      "разрешить это. Согласие можно отозвать в любое время в настройках.",
      "A Selvo e seus parceiros usam o ID de publicidade do seu dispositivo e os dados do jogo "
      "para mostrar anúncios, medi-los e melhorar o jogo. Toque em Aceitar para permitir. Você "
      "pode retirar seu consentimento a qualquer momento em Opções.",
      "Selvo und seine Partner nutzen die Werbe-ID deines Geräts und Spieldaten, um dir Werbung "
      "zu zeigen, sie zu messen und das Spiel zu verbessern. Tippe auf Zustimmen, um das zu "
      "erlauben. Du kannst deine Einwilligung jederzeit in den Optionen widerrufen.",
      "Selvo et ses partenaires utilisent l'identifiant publicitaire de votre appareil et les "
      "données de jeu pour vous montrer des publicités, les mesurer et améliorer le jeu. Touchez "
      "Accepter pour l'autoriser. Vous pouvez retirer votre consentement à tout moment dans les "
      "Options.",
      "Selvo e i suoi partner usano l'ID pubblicitario del dispositivo e i dati di gioco per "
      "mostrarti annunci, misurarli e migliorare il gioco. Tocca Accetto per consentirlo. Puoi "
      "revocare il consenso in qualsiasi momento nelle Opzioni.",
      "Selvo และพาร์ทเนอร์ใช้รหัสโฆษณาของอุปกรณ์และข้อมูลเกมของคุณเพื่อแสดงโฆษณา "
      "วัดผลโฆษณา และปรับปรุงเกม แตะยอมรับเพื่ออนุญาต คุณถอนความยินยอมได้ทุกเมื่อในตัวเลือก",
      "Selvo dan mitranya menggunakan ID iklan perangkat dan data game Anda untuk menampilkan "
      "iklan, mengukurnya, dan meningkatkan game. Ketuk Setuju untuk mengizinkannya. Anda dapat "
      "menarik persetujuan kapan saja di Opsi.",
      "Selvo và các đối tác sử dụng ID quảng cáo của thiết bị và dữ liệu trò chơi của bạn để "
      "hiển thị, đo lường quảng cáo và cải thiện trò chơi. Chạm Đồng ý để cho phép. Bạn có thể "
      "rút lại sự đồng ý bất cứ lúc nào trong Tùy chọn.",
      "Selvo और उसके साझेदार विज्ञापन दिखाने, उन्हें मापने और गेम को बेहतर बनाने के लिए आपके "
      "डिवाइस की विज्ञापन ID और गेम डेटा का उपयोग करते हैं। अनुमति देने के लिए सहमत हूँ पर टैप "
      "करें। आप विकल्प में कभी भी अपनी सहमति वापस ले सकते हैं।",
      "Selvo ve iş ortakları, reklam göstermek, ölçmek ve oyunu geliştirmek için cihazınızın "
      "reklam kimliğini ve oyun verilerini kullanır. İzin vermek için Kabul et'e dokunun. "
      "Onayınızı istediğiniz zaman Seçenekler'den geri çekebilirsiniz."}},
    {"If you withdraw your consent, the game will close now. The next time you start it, we "
     "will ask for your consent again.\nWithdraw your consent?",
     {"如果撤回同意,游戏将立即关闭。下次启动时,我们会再次征求您的同意。\n要撤回同意吗?",
      "如果撤回同意,遊戲將立即關閉。下次啟動時,我們會再次徵求您的同意。\n要撤回同意嗎?",
      "Si retiras tu consentimiento, el juego se cerrará ahora. La próxima vez que lo inicies, "
      "te lo volveremos a pedir.\n¿Retirar tu consentimiento?",
      "Если вы отзовёте согласие, игра сейчас закроется. При следующем запуске мы снова "
      "попросим вашего согласия.\nОтозвать согласие?",
      "Se você retirar seu consentimento, o jogo será fechado agora. Na próxima vez que você o "
      "iniciar, pediremos seu consentimento novamente.\nRetirar seu consentimento?",
      "Wenn du deine Einwilligung widerrufst, wird das Spiel jetzt beendet. Beim nächsten Start "
      "fragen wir dich erneut.\nEinwilligung widerrufen?",
      "Si vous retirez votre consentement, le jeu va se fermer. Au prochain lancement, nous "
      "vous le redemanderons.\nRetirer votre consentement ?",
      "Se revochi il consenso, il gioco si chiuderà ora. Al prossimo avvio ti chiederemo di "
      "nuovo il consenso.\nRevocare il consenso?",
      "หากคุณถอนความยินยอม เกมจะปิดลงทันที ครั้งถัดไปที่คุณเปิดเกม "
      "เราจะขอความยินยอมอีกครั้ง\nถอนความยินยอมหรือไม่?",
      "Jika Anda menarik persetujuan, game akan ditutup sekarang. Saat Anda memulainya lagi, "
      "kami akan meminta persetujuan Anda kembali.\nTarik persetujuan Anda?",
      "Nếu bạn rút lại sự đồng ý, trò chơi sẽ đóng ngay. Lần tới khi bạn mở trò chơi, chúng tôi "
      "sẽ hỏi lại.\nRút lại sự đồng ý?",
      "अगर आप अपनी सहमति वापस लेते हैं, तो गेम अभी बंद हो जाएगा। अगली बार शुरू करने पर हम "
      "फिर से आपकी सहमति माँगेंगे।\nसहमति वापस लें?",
      "Onayınızı geri çekerseniz oyun şimdi kapanır. Bir sonraki açılışta onayınızı yeniden "
      "isteriz.\nOnayınız geri çekilsin mi?"}},
};

// Texts the Korean or Japanese art keeps in English on purpose.
struct KeptInEnglish {
  // Compared as a whole and with its case, like the keys of the table.
  const char* text;
  // The one language the entry covers; another language needs an entry of its own.
  ArtLanguage language;
};
// Japanese has no column, so the table cannot show that its OK stays English; without this entry
// isDeliberatelyEnglish would answer false for it. A language with a column needs no entry, since
// writing the English text in its slot has the same effect.
constexpr KeptInEnglish kKeptInEnglish[] = {{"OK", ArtLanguage::JAPANESE}};

// These are whole texts, not words to search for: a label that holds a name among other words does
// not match and takes its translation from a row of the table. Blanks count too: the spaced-out
// entry has two between letters and four between its words, and the text asked about must have the
// same. The names have no row of their own, so translatedText gives null for them.
constexpr const char* kNames[] = {"KORVANE", "G  A  M  E    S  T  U  D  I  O", "Selvo"};

// Returns a pointer into kTranslations, or null when no row has exactly this English text. The
// scan starts at the top and stops at the first match, so a second row with the same key would
// never be reached.
const Translation* rowOf(const std::string& english) {
  // The loop variable has to be a reference: its address is returned, and the address of a copy
  // would dangle once the function ends.
  for (const Translation& row : kTranslations)
    if (english == row.english) return &row;
  return nullptr;
}

}  // namespace

// Settles the column before searching for the row, so a language without a column costs no search.
// STAGE in German, for example, gives 8 - 3 = 5, and slot 5 of its row is LEVEL. A null result
// does not say which part was missing, the language or the text. The result points to a string
// literal, so the caller must not free it.
const char* translatedText(const std::string& english, ArtLanguage language) {
  // Kept signed because it goes below zero for the languages without a column: English gives 0 - 3
  // = -3 and Japanese 2 - 3 = -1.
  const int index = static_cast<int>(language) - kFirstTableLanguage;
  // Has to come before the cast to size_t below, which would turn -1 into a huge index. The upper
  // test catches values beyond the last language: a 16 made by a cast gives 13, one past the last
  // column.
  if (index < 0 || index >= kTableLanguages) return nullptr;
  const Translation* row = rowOf(english);
  // Without a row there is nothing to index, hence the test. A slot that was left unfilled is null
  // itself and goes out as it is.
  return row ? row->texts[static_cast<size_t>(index)] : nullptr;
}

// Takes no language because the answer is the same for all of them, Korean and Japanese included.
// The match is exact, so a name in another case or with a blank added gives false.
bool isSameInEveryLanguage(const std::string& text) {
  for (const char* name : kNames)
    if (text == name) return true;
  return false;
}

// Tells wanted English from a missing translation in two steps: first the list of exceptions, then
// the table, where a slot equal to its own key counts as a choice. MENU is true for French and
// Italian, whose slots read MENU, and false for Spanish, whose slot reads MENÚ. OK is true for
// German through the table and for Japanese through the list, but false for Korean, which has
// neither. English has no column either, so asking about it gives false.
bool isDeliberatelyEnglish(const std::string& text, ArtLanguage language) {
  // Comes before the table because a language without a column gets nothing but null from there.
  for (const KeptInEnglish& kept : kKeptInEnglish)
    if (text == kept.text && language == kept.language) return true;
  // The text itself serves as the key, so what comes back is its translation, and equality below
  // means that the language writes it just as English does.
  const char* translated = translatedText(text, language);
  // The null test has to come first, since comparing a std::string with a null char pointer is
  // undefined behaviour. Null means that no translation is known, which is no sign of a choice, so
  // the answer is then false.
  return translated && text == translated;
}

}  // namespace assetgen
