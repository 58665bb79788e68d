// Rows of the message catalogue: variable store, run loop, event-command handlers and the test-play
// watches.
// Each row is {key, English text}; the key is the Japanese text the code
// passes, byte for byte. Rows marked "own wording" carry English we wrote
// ourselves; the others follow the message table document.
#include "catalogue/catalog_rows.h"

namespace {

// The conversions in each English text match those of its key in kind and order, and an edit has
// to keep that, since the caller passes one list of values for both languages: "(%dを%dに)" becomes
// "(from %d to %d)", so 3 and 7 print as "from 3 to 7". Some keys differ only near their end, as
// the ERROR7 rows do, so compare the whole key before changing or merging rows. Brackets may open
// in one row and close in another, as in "Process mark:[" and "Line %d] ", so a bracket or space
// at the edge of a text is deliberate.
constexpr CatalogRow kRows[] = {
    {"処理地点:【",
     "Process mark:["},
    {"マップEv %d ",
     "MapEv %d "},
    {"コモンEv %d ",
     "CommonEv %d "},
    {"行 %d 】",
     "Line %d] "},
    // own wording
    {"整数をコモンセルフの文字列域に代入しようとしました",
     "Attempted to assign a number to the string area of a common self variable"},
    {"エラー：以下の変数の保存領域が確保されていません、通常変数のサイズを%d個に増やしてください",
     "Error: the following variables are unsecured, please increase the normal variable size by %d"},
    // own wording
    {"エラー：以下の変数の保存領域が確保されていません、予備変数%dのサイズを%d個に増やしてください",
     "Error: the following variables are unsecured, please increase the size of reserve variable %d to %d"},
    {"格納先 %d",
     "Storage loc  %d"},
    // own wording
    {"可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました",
     "Attempted to assign a [String Variable] where a Variant DB [Variable] should be stored"},
    // own wording
    {"ユーザDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました",
     "Attempted to assign a [String Variable] where a User DB [Variable] should be stored"},
    // own wording
    {"システムDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました",
     "Attempted to assign a [String Variable] where a System DB [Variable] should be stored"},
    {"格納先 %d 代入値 %d  変数処理:エラー、代入できません",
     "Storage loc %d  Substitute  %d  Variable Process error, unable to replace"},
    // own wording
    {"格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません",
     "The storage ID is 1500000-1600000 [old common event self variable], cannot store"},
    // own wording
    {"文字列をコモンセルフの整数域に代入しようとしました",
     "Attempted to assign a string to the number area of a common self variable"},
    // own wording
    {"可変DBの「変数」を格納すべき場所に「文字列」を代入しようとしました",
     "Attempted to assign a [String] where a Variant DB [Variable] should be stored"},
    // own wording
    {"ユーザDBの「変数」を格納すべき場所に「文字列」を代入しようとしました",
     "Attempted to assign a [String] where a User DB [Variable] should be stored"},
    // own wording
    {"システムDBの「変数」を格納すべき場所に「文字列」を代入しようとしました",
     "Attempted to assign a [String] where a System DB [Variable] should be stored"},
    {"格納先 %d 代入値「%s」  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました",
     "Storage loc %d Substitute [%s]  String operation： assigned a variable in place to store the string"},
    // own wording
    {"読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません",
     "The read ID is 1500000-1600000 [old common event self variable], cannot read"},
    {"「変数」呼び出し時の呼び出しIDが不適切です => ID %d",
     "Call ID at the time of the call variables is inappropriate => ID %d"},
    {"DB操作：データ番号がマイナスです！ => データ %d",
     "DB operation: data number is negative! => Data %d"},
    {"マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d",
     "Attempted to store in a variable of the map self Ev, caller does not have the mapEv => %d "},
    // own wording
    {"1フレームあたりの処理が500万回を越えました！ 無限ループに入った疑いがあります",
     "More than 5 million operations in one frame! An infinite loop is suspected"},
    {"1フレームの処理時間が %d msになっています、1フレームの処理はなるべく%dms以下にしてください",
     "The processing time of one frame is %d ms. Please try to keep the processing time of one frame under %d ms."},
    {"Ev%d Common%d Line%d DBの存在しない部分を読みに行こうとしました",
     "Ev%d Common%d Line%d Attempt to read a part that does not exist in the DB"},
    {"子インタプリタ　Ev%d Common%d Line%d DBの存在しない部分を読みに行こうとしました",
     "Attempted to load interpreter in non-existant DB Ev%d Common%d Line%d"},
    // own wording
    {"エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました",
     "Error: [Variable Operation] Attempted to store a number where the destination holds a string"},
    // own wording
    {"格納したい場合は、「右辺の左」にだけ、数値を格納して下さい",
     "To store it, put the number only in the [left of the right side]"},
    {"変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > %d",
     "Variable operation error: attempted to read the following locations: 1 of 999 999 of the right side > %d"},
    {"変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > %d",
     "Variable operation error: attempted to read the following locations: 2 of 999 999 of the right side > %d"},
    // own wording
    {"変数操作エラーD：999999以下の場所に格納しようとしました > %d",
     "Variable operation error D: attempted to store into a location of 999999 or below > %d"},
    // own wording
    {"[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。",
     "[String Operation] Test-only error: the destination is blank. No file was written."},
    // own wording
    {"[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。",
     "[String Operation] Test-only error: an absolute path or a parent folder (..) was given."},
    // own wording
    {"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)",
     "Error: Files outside the game folder cannot be written or read ([./] cannot be used either)"},
    // own wording
    {"エラー：ファイル名が長すぎます",
     "Error: The file name is too long"},
    // own wording
    {"【文字列操作】Basicdataと名の付くフォルダ内に.datや.projectファイルを出力することはできません。",
     "[String Operation] .dat and .project files cannot be written into a folder named Basicdata."},
    // own wording
    {"[文字列操作]ﾃｽﾄ専用ｴﾗｰ:指定されたフォルダが存在しないか、暗号化データ内のファイルリストは読み込めません。",
     "[String Operation] Test-only error: the given folder does not exist, or it is inside encrypted data, whose file list cannot be read."},
    // own wording
    {"【文字列操作】セキュリティの都合で、Base64読込では以下のファイルを読み込めません。",
     "[String Operation] For security reasons, the following file cannot be read as Base64."},
    // own wording
    {"【テキスト出力】 ファイルを出力できませんでした。",
     "[Text Output] Could not write the file."},
    // own wording
    {"フォルダが存在しないか、アクセス制限されている可能性があります",
     "The folder may not exist, or access to it may be restricted"},
    // own wording
    {"[文字列操作] ﾃｽﾄ専用ｴﾗｰ:フォルダのファイルリスト取得では",
     "[String Operation] Test-only error: when getting a folder's file list,"},
    // own wording
    {"先頭に「/」を入れても機能しません。",
     "a leading [/] has no effect."},
    // own wording
    {"【合成音声】＜エラー＞ Tesk RPGエディターVer2.00より、合成音声機能は使用できなくなりました。",
     "[Speech Synthesis] <Error> Speech synthesis is no longer available since Tesk RPG Editor Ver2.00."},
    // own wording
    {"この処理は実行されません。",
     "This command is not executed."},
    // own wording
    {"【エラー】イベントの一時消去：コモンイベントを一時消去することはできません。",
     "[Error] Erase Event: a common event cannot be erased."},
    {"コモンイベント %d [%s]",
     "common event  %d [%s]"},
    // own wording
    {"【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。",
     "[Error] Common event calls exceeded 500 levels, so the following event was not called."},
    {"存在しないコモンEv%dを呼び出そうとしました",
     "Aattempted to call non-existant commonEv %d"},
    // own wording
    {"【テストプレイ専用エラー】",
     "[Test Play Only Error]"},
    {"存在しないマップEv%d,ページ%dを呼び出そうとしました",
     "Attempted to call non-existant MapEv %d Page %d"},
    // own wording
    {"【エラー】並列イベント中では.commonファイルの読み込みはできません。",
     "[Error] .common files cannot be loaded in a parallel event."},
    // own wording
    {"【テストプレイ専用メッセージ】.commonファイル読み込み機能は2.00でサポート対象外になりました。",
     "[Test Play Only Message] Loading .common files is no longer supported since 2.00."},
    // own wording
    {"正常動作は保証できませんのでご了承ください",
     "Please note that correct operation cannot be guaranteed"},
    // own wording
    {"コモン挿入：500階層以上呼び出そうとしています！処理を見直してください。",
     "Common insert: attempting to call more than 500 levels deep! Please review the process."},
    // own wording
    {"【DB操作】 以下のタイプ名は存在しません",
     "[DB operation] The following type name does not exist"},
    {"【DB操作】 タイプ%d  には以下のデータ名は存在しません",
     "[DB operation] the data name does not exist in type%d "},
    {"【DB操作】 タイプ%d データ%d には以下の項目名は存在しません",
     "[DB operation] The following item does not exist in Type %d Data %d"},
    // own wording
    {"DB操作：タイプ番号がマイナスです！",
     "DB operation: type number is negative!"},
    // own wording
    {"DB操作：内容番号がマイナスです！",
     "DB operation: item number is negative!"},
    // own wording
    {"DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました",
     "DB Write ERROR1: Attempted to substitute string in variable storage"},
    // own wording
    {"DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました",
     "DB Write ERROR2: Attempted to substitute variable in string storage"},
    {"代入先 %d",
     "Substitute  %d"},
    // own wording
    {"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました",
     "DB Write ERROR3.5: Attempted to substitute string in variable storage"},
    // own wording
    {"DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました",
     "DB Write ERROR4: Attempted to substitute variable in string storage"},
    // own wording
    {"DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました",
     "DB Write ERROR5: Attempted to substitute string in variable storage"},
    {"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (データ名を%dに)",
     "DB Read ERROR7: Attempted to substitute string in variable storage (data name to %d)"},
    {"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (項目名を%dに)",
     "DB Read ERROR7: Attempted to substitute string in variable storage (item name to %d)"},
    {"可変DB タイプ%d",
     "Variant DB type%d"},
    {"ｼｽﾃﾑDB タイプ%d",
     "System DB type%d"},
    {"ユーザDB タイプ%d",
     "User DB type%d"},
    // own wording
    {"DB読込 ERROR：読み込もうとしたタイプ番号が存在しません ",
     "DB Read ERROR: The type number to read does not exist "},
    {"代入先 %d 代入元 %d",
     "Sub dest %d Sub loc %d"},
    // own wording
    {"DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました",
     "DB Read ERROR6: Attempted to substitute variable in string storage"},
    {"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (%dを%dに)",
     "DB Read Error7:  Attempted to substitute string in variable storage (from %d to %d)"},
    // own wording
    {"DB操作：CSV読み書き　データベース指定がおかしいです",
     "DB operation: CSV read/write  The database given is invalid"},
    // own wording
    {"DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません",
     "DB operation: Insert/Remove data  Only the Variant DB can be used"},
    // own wording
    {"DB操作：データをコピーできません　タイプ%d データ%d コピー元%d",
     "DB operation: the data cannot be copied  Type %d Data %d Source %d"},
    // own wording
    {"DB操作：タイプ・データ・内容番号が範囲外です！",
     "DB operation: the type, data or content number is out of range!"},
    // own wording
    {"タイプ%d データ%d 内容%d",
     "Type %d Data %d Content %d"},
    // own wording
    {"前のインターネット接続が未終了です、以下のURLに接続できませんでした",
     "The previous internet connection has not finished; could not connect to the following URL"},
    // own wording
    {"キャラ操作エラー：「0」人目以下の値が指定されました",
     "Character operation error: a member number of [0] or below was given"},
    // own wording
    {"この指定は「1」人目以上でなければなりません",
     "This must be member [1] or above"},
    // own wording
    {"キャラ操作エラー：「7」人目以上の値が指定されました",
     "Character operation error: a member number of [7] or above was given"},
    // own wording
    {"この指定は「6」人目以下でなければなりません",
     "This must be member [6] or below"},
    // own wording
    {"「このイベント」のID番号のイベントが見つかりません。",
     "No event with the ID of [This Event] was found."},
    // own wording
    {"【変数操作+】ﾃｽﾄﾌﾟﾚｲ専用ｴﾗｰ：指定した「位置」は画面外です (動作は可、このｴﾗｰは1度だけ表示されます)",
     "[Variable Operation+] Test play only error: the given [position] is off the screen (it still works; this error is shown only once)"},
    {"指定した位置 X %d Y %d  （マップ限界 X %d  Y %d）",
     "Specified position X %d Y %d (map limit X %d Y %d)"},
    // own wording
    {"【文字列操作】処理に失敗しました。ファイル読み込み時の文字コードが違う可能性があります(内部処理はUTF-8)",
     "[String Operation] Processing failed. The file read may use a different character encoding (internal processing is UTF-8)"},
    // own wording
    {"【エラー】クラッシュの危険があるため、並列実行イベント内でのロードはできません！",
     "[Error] Loading is not allowed inside a parallel event, as it risks a crash!"},
    {"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)",
     "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)"},
    {"# PictureWatch=> %d <%s>",
     "# PictureWatch=> %d <%s>"},
    {"New",
     "New"},
    {"Move",
     "Move"},
    {"Delete",
     "Delete"},
    {"Effect",
     "Effect"},
    {"Delay Reset",
     "Reset Delay"},
    {"D",
     "D"},
    {"# 開始 ﾋﾟｸﾁｬ番号監視 %d",
     "# Start monitoring Pic %d"},
    {"# 終了 ﾋﾟｸﾁｬ番号監視 %d",
     "# End monitoring  Pic %d"},
    {"# ValWatch=>  %d = %s",
     "# ValWatch=>  %d = %s"},
    {"# 開始 変数監視=> %d",
     "# Start monitoring Val=> %d"},
    {"# 停止 変数監視=> %d",
     "# End monitoring Val=> %d"},
    // own wording
    {"【メモリ不足】コマンド %d (%s) の処理に必要なメモリを確保できなかったため、このコマンドを中止しました",
     "[Out of memory] Command %d (%s) could not get the memory it needed and was stopped"},
    // own wording
    {"* ValWatch機能が使われているためコモンイベント高速化「オフ」で起動します。",
     "* ValWatch is in use, so common event speed-up starts [OFF]."},
};

}  // namespace

// The span takes its length from the array, so a row added above is included with no count to
// update. It points at static storage and may be kept by the caller. The table's name is local to
// this source file, which lets the other row groups use the same name for theirs.
std::span<const CatalogRow> InterpreterCatalogRows() { return kRows; }
