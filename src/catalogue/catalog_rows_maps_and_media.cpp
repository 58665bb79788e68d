// Rows of the message catalogue: maps and characters, message escape codes, pictures and graphics,
// sound, save files and downloads.
// Each row is {key, English text}; the key is the Japanese text the code
// passes, byte for byte. Rows marked "own wording" carry English we wrote
// ourselves; the others follow the message table document.
#include "catalogue/catalog_rows.h"

namespace {

constexpr CatalogRow kRows[] = {
    // own wording
    {"【メモリ不足】ダウンロードに必要なメモリを確保できなかったため、ダウンロードを中止しました",
     "[Out of memory] The download could not get the memory it needed and was stopped"},
    // own wording
    {"【メモリ不足】音声ファイルの先読みに必要なメモリを確保できなかったため、その音声の再生を終えました",
     "[Out of memory] Reading ahead a sound file could not get the memory it needed; that sound stopped there"},
    // own wording
    {"【メモリ不足】音声の合成に必要なメモリを確保できなかったため、その間の音声は無音になりました",
     "[Out of memory] Mixing the sound could not get the memory it needed; the sound was silent meanwhile"},
    {"エラー：キャラクター%dをマップ外[X%d Y%d](Map%d)に場所移動させようとしました",
     "Error: Attempted to move character [%d] out of map[X%d Y%d](Map%d)"},
    {"強制的にマップ内におさめます、このマップ最大位置は[%d,%d]です",
     "Forced onto map. This mape location is [%d,%d]"},
    // own wording
    {"【警告】エディットにより、これから表示しようとしているマップのイベント数が、セーブ時より少なくなっています！",
     "[Warning] After editing, the map about to be shown has fewer events than when the game was saved!"},
    // own wording
    {"安全のため、この後、マップを再移動するなどして、マップの再読み込みを行ってください。",
     "For safety, reload the map afterwards, for example by moving to the map again."},
    // own wording
    {"このままイベントを起動させると、IDズレや強制終了エラーが発生する可能性があります",
     "Starting events as they are may shift IDs or cause a crash"},
    // own wording
    {"存在しないタイルセット番号 %d が指定されています",
     "The map names tileset %d, which does not exist"},
    // own wording
    {"マップ番号 %d",
     "Map %d"},
    // own wording
    {"[動作指定]ではコモンセルフ変数を利用できません。",
     "[Move Route] Common self variables cannot be used."},
    // own wording
    {"[動作指定]主人公あるいは仲間に対してはセルフ変数を利用できません。",
     "[Move Route] Self variables cannot be used for the hero or party members."},
    // own wording
    {"[動作指定]ﾃｽﾄ専用ｴﾗｰ(初回のみ): 隊列ON時に仲間に対して「移動速度の設定」はできません(主人公の速度が使われます)。",
     "[Move Route] Test-only error (first time only): [Set Move Speed] cannot be used for party members while they walk in line (the hero's speed is used)."},
    // own wording
    {"【セーブエラー】",
     "[Save Error]"},
    {"異なるゲーム「%s」のセーブデータをロードしようとしました。セーブファイル名を変更します",
     "Attempted to load save data from a different game [%s]"},
    {"新しい実行ファイルで生成されたセーブデータをロードしようとしました。\n読み込めないためセーブファイル名を変更します。",
     "Attempted to load saved data generated with a new executable file. Because it can not be loaded, change the save file name."},
    {"ファイル 「%s」 を削除して下さい",
     "Please delete file [%s]"},
    // own wording
    {"[セーブ処理] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。",
     "[Save] Test-only error: an absolute path or a parent folder (..) was given."},
    // own wording
    {"ゲームフォルダ外部にはファイル出力できません。",
     "Files cannot be written outside the game folder."},
    // own wording
    {"セーブ処理エラー：ハードディスク容量が足りませんでした",
     "Save error: not enough disk space"},
    // own wording
    {"不要なデータを削除して、ファイル容量を増やしてください",
     "Please delete unneeded data to free disk space"},
    // own wording
    {"セーブデータが破損しています、.brokenファイルに置き換えました",
     "The save data is damaged; it was renamed to a .broken file"},
    // own wording
    {"マップならびに可変DB情報が保存されていないセーブデータをロードしました、ゲームを終了します",
     "Loaded save data that holds no map or Variant DB information; the game will end"},
    // own wording
    {"ERROR -1番目以下のデータを読みに行っています",
     "ERROR Reading data number -1 or below"},
    // own wording
    {"エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください",
     "Error: Could not write the save data. Please check the file's access permissions"},
    // own wording
    {"セーブデータへの変数の書き込み(フレーム終了時処理)",
     "Writing variables to save data (end-of-frame processing)"},
    {"基本タイルセットの横サイズが%dピクセルになっていません！ => 横%dピクセル",
     "The standard tile set horizontal size is not %d pixels! => Horizontal %d Pixels"},
    // own wording
    {"このままでは強制終了の可能性があります。",
     "The game may crash if this continues."},
    // own wording
    {"「タイルセット設定」で適切なタイル用ファイルを選択してください",
     "Please choose a suitable tile file in [Tileset Settings]"},
    {"オートタイル「%s」が既定値より小さいサイズです！ => 横%d x 縦%dピクセル(既定 %d x %d)",
     "The auto-tile [%s] is smaller than the set size! => W%d x H%d Pixels (Set %d x %d)"},
    {"　=>　タイルID %d 　座標(レイヤー%d X:%d Y:%d)",
     "  =>  TitleID %d   Coordinate(Layer %d X:%d Y:%d)"},
    // own wording
    {"【エラー】",
     "[Error]"},
    // own wording
    {"存在しないタイル番号でマップを表示しています、指定箇所を今使用中のチップで上書きしてください",
     "The map shows a tile number that does not exist; overwrite that place with a chip in current use"},
    {"遠景画像%d番に変更されましたが、画像がありません！",
     "changed bg image to %d , but there is no picture!"},
    // own wording
    {"遠景画像が変更されましたが、以下の画像はありません！",
     "The bg image was changed, but the following image does not exist!"},
    {"変更された遠景画像が、１画面以上のサイズになっていません！ > 横%d 縦%d (必須 %dx%d以上)",
     "bg image was changed, but is not the size of more than one screen!  > W%d H%d (Neeed above %dx%d)"},
    // own wording
    {"このままでは正常に表示されません、画像のサイズを１画面分に増やしてください",
     "It will not display correctly; enlarge the image to at least one screen"},
    {"フォグ画像%d番に変更されましたが、画像がありません！",
     "changed to fog image %d, but picture cannot be found!"},
    // own wording
    {"フォグ画像が変更されましたが、以下の画像はありません！",
     "The fog image was changed, but the following image does not exist!"},
    {"変更されたフォグ画像が、１画面以上のサイズになっていません！ > 横%d 縦%d (必須 %dx%d以上)",
     "The revised fog image is not larger than one screen! > W%d H%d (Neeed above %dx%d)"},
    {"重ねキャラチップのサイズがベースと異なります！ > 横%d 縦%d (ベース %d x %d)",
     "The size of the overlaid character chip differs from the base! > width%d height%d (base %d x %d)"},
    // own wording
    {"タイル画像には重ねキャラチップは使えません！",
     "Overlay character chips cannot be used with tile images!"},
    // own wording
    {"URLにファイル名が指定されていません",
     "The URL gives no file name"},
    // own wording
    {"ネット接続エラー：一時ファイルが作成できませんでした",
     "Net connection error: Could not create the temporary file"},
    // own wording
    {"アクセス制限などの設定をご確認ください",
     "Please check settings such as access restrictions"},
    {"ファイル %s のダウンロードに失敗しました",
     "Failed to download file %s"},
    {"ファイル %s のダウンロードが途中中断されてしまいました",
     "Download of file %s was interrupted"},
    // own wording
    {"システムデータベース タイプ10「ウィンドウ画像」、データ2の",
     "System Database Type 10 [Window Image], Data 2:"},
    // own wording
    {"選択肢カーソル指定の「縦分割数」が[画像サイズ/3]を超えています！",
     "The choice cursor's [vertical divisions] exceed [image size/3]!"},
    // own wording
    {"「縦分割数」を減らしてください。一部環境でゲームが強制終了する可能性があります。",
     "Please reduce the [vertical divisions]. The game may crash on some systems."},
    {"次の文字がキャッシュできませんでした。サイズを小さくしてください =>　文字「%s」 フォントサイズ %d",
     "The next character could not be cached => Character [% s] font size %d"},
    // own wording
    {"【メモリ不足】次の文字を描くフォントの作成に必要なメモリを確保できなかったため、描きませんでした =>　文字「%s」 フォントサイズ %d",
     "[Out of memory] The font to draw the next character could not get the memory it needed; it was not drawn => Character [%s] font size %d"},
    {"【エラー】\\i,\\iS,\\img,\\imgSで指定されたファイルが見つかりません！",
     "[Error] The file specified by \\i,\\iS,\\img,\\imgS is not found!"},
    {"%s が見つかりません",
     "Cannot find  %s"},
    // own wording
    {"【ピクチャ表示】ファイル読み込みエラー",
     "[Picture Display] File Read Error"},
    {"分割数が画像サイズより大きすぎます！ 横%d分割 縦%d分割  サイズX=%d Y=%d",
     "Vertical split is larger than disply size! W%d split H%d split Size X=%d Y=%d"},
    {"[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ %d が分割数(ｻｲｽﾞ)0以下です！ > 横%d 縦%d",
     "[Test Error] Picture %d has vertical split(size) below 0! > W%d H%d"},
    // own wording
    {"ディレイを使用していた場合は↓と位置が変わることがあります",
     "If a delay was used, the position may differ from the one below"},
    {"【エラー】ﾋﾟｸﾁｬ %d の分割数が10000個以上です！ > 横%d 縦%d",
     "[ERROR] Number of divisions of the pictures% d is greater than or equal to 10,000!  > W%d H%d "},
    // own wording
    {"このピクチャは表示されません。分割数は1万個以内にしてください！",
     "This picture is not shown. Keep the divisions within 10,000!"},
    // own wording
    {"総スプライト数が32000を超えました！　これ以上は正常に表示されません。表示中のピクチャや、ピクチャの分割数を減らしてください",
     "The total sprite count exceeded 32000! No more can be shown correctly. Reduce the pictures shown or their divisions"},
    // own wording
    {"[ピクチャ表示] <TRI-?\?\?>で入力可能な?\?\?は DOWN,LEFT,RIGHT,UP のみです",
     "[Picture Display] The ?\?\? of <TRI-?\?\?> can only be DOWN,LEFT,RIGHT,UP"},
    {"[ピクチャ表示]対応する図形モードがありません　＞　",
     "[Picture Display] no corresponding mode shapes >"},
    // own wording
    {"選択例一覧=>[<SQUARE><LINE><TRI-?\?>(?\?=UP/DOWN/LEFT/RIGHT) <CIRCLE><GRADX-999-000><GRADY-911-119>]",
     "Examples=>[<SQUARE><LINE><TRI-?\?>(?\?=UP/DOWN/LEFT/RIGHT) <CIRCLE><GRADX-999-000><GRADY-911-119>]"},
    {"ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)",
     "Error [Picture] Pattern number is too large! > ID%d Pattern %d(Max%d)"},
    // own wording
    {"※ディレイが設定されていた場合は、↓の位置とは異なります",
     "* If a delay was set, the position differs from the one below"},
    // own wording
    {"[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！　クラッシュの危険性があります！",
     "[Picture Display] Attempting to show 10000 or more pictures at once! There is a risk of a crash!"},
    {"[セーブ] ピクチャが%d枚あります。セーブできるのは先頭の32767枚までです。",
     "[Save] There are %d pictures. Only the first 32767 can be saved."},
    {"%s を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。",
     "Loaded %s but could not convert to image data. Suspect insufficient memory."},
    // own wording: the same when the kit gave its reason
    {"%s を読み込みましたが画像データにできませんでした：%s",
     "Loaded %s but could not convert to image data: %s"},
    // own wording: the kit's words for an image past its bound (its sides,
    // the most a side and the most in all)
    // own wording: the kit's words for an image whose decode could not get
    // its memory
    {"画像の展開に必要なメモリを確保できませんでした",
     "there was not enough memory to decode the image"},
    // own wording
    {"【メモリ不足】画像ファイルの展開に必要なメモリを確保できなかったため、読み込みを中止しました",
     "[Out of memory] Decoding the image file could not get the memory it needed; it was not loaded"},
    // own wording
    {"【メモリ不足】フォントの作成に必要なメモリを確保できなかったため、既定のフォントで表示します",
     "[Out of memory] Making the font could not get the memory it needed; the default font is used"},
    {"画像が大きすぎます（%s x %s ピクセル。画像は一辺 %s ピクセル、全体で %s ピクセルまでです）",
     "image is too large (%s x %s pixels, more than an image may have: %s a side and %s in all)"},
    {"ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d:%s が見つかりません",
     "Cannot find System DB Type %d-%d:%s"},
    {"ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d のファイル名を読み込もうとしましたが空欄です。ファイル名を設定してください。",
     "Attempted to load empty file name for System DB Type ﾟ%d-%d. Check file name."},
    // own wording
    {"音声ファイル読み込みエラー",
     "Sound File Read Error"},
    // own wording
    {"音声ファイル読み込みエラー  BGSにMIDIが設定されています",
     "Sound File Read Error  A MIDI file is set for a BGS"},
    // own wording
    {"音声ファイル読み込みエラー　SEにMIDIが設定されています",
     "Sound File Read Error  A MIDI file is set for an SE"},
    {"[初期化]MIDIファイル Type%d-%d:%s が見つかりません\n",
     "[Initialize] Cannot locate MIDI file type %d-%d:%s \n"},
    // own wording
    {"MIDI読み込みエラー",
     "MIDI Read Error"},
    // own wording
    {"サウンドデータを正常に読み込めませんでした",
     "Could not read the sound data correctly"},
    {"ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」は画像ファイルの可能性があります",
     "It is possible that sound file [%s] is an image."},
    // own wording
    {"音声ファイル読み込みエラー　強制終了の可能性があります",
     "Sound File Read Error  The game may crash"},
    {"ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n",
     "Cannot locate sound file [%s]\n"},
    // own wording
    {"【ERROR】 ファイル[ %s ]が正常に読み込めませんでした。",
     "[ERROR] Could not read file [ %s ] correctly."},
    {"■エラー:「%s」が見つかりません\n",
     "ERROR: Cannot find [%s]\n"},
    // own wording
    {"■LoadGraphic error:以下のファイルが見つかりません",
     "LoadGraphic error: Cannot find the following file"},
    // own wording
    {"ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります",
     "File Read Error  * The game may crash if play continues"},
    // own wording
    {"【アクセスエラー】ファイルにアクセスできませんでした。 ",
     "[Access Error] Could not access the file. "},
    // own wording
    {"WindowsVistaの場合「管理者として実行」でゲームを起動することで問題が解消されます。",
     "On Windows Vista, starting the game with [Run as administrator] solves the problem."},
    {"■ReLoadGraphic error:ファイル %s が見つかりません\n%s",
     "ReLoadGraphic ERROR: Cannot locate file %s \n%s"},
    {"■ファイル %s (分割 %d,%d)が見つかりません\n",
     "File Read Error"},
    // own wording
    {"＠後に数字だけでなく、文字が入っている可能性があります",
     "There may be letters, not only digits, after the @"},
    {"エラー：\\v[の「]」が見つかりません",
     "ERROR: Cannot find \\v[ of ]"},
    {"エラー：\\v?の「]」が見つかりません",
     "ERROR: Cannot find \\v? of ]"},
    {"エラー：\\selfの「]」が見つかりません",
     "ERROR: Cannot find \\self of ]"},
    {"エラー：\\cselfの「]」が見つかりません",
     "ERROR: Cannot find \\cself of ]"},
    {"エラー：\\sysの「]」が見つかりません",
     "ERROR: Cannot find \\sys of ]"},
    {"エラー：\\?dbの「]」が見つかりません",
     "ERROR: Cannot find \\?db of ]"},
    {"エラー：\\sの「]」が見つかりません",
     "ERROR: Cannot find \\s of ]"},
    {"エラー：\\sysSの「]」が見つかりません",
     "ERROR: Cannot find \\sysS of ]"},
    {"エラー：\\cの「]」が見つかりません",
     "ERROR: Cannot find \\?c of ]"},
    {"指定色 > %d",
     "Specified color  > %d"},
    {"エラー：\\cの[]内は9999以下までしか受け付けません",
     "ERROR: \\c of [] can only be taken equal or under 9999"},
    {"エラー：\\fontの「]」が見つかりません",
     "ERROR: Cannot find \\font of ]"},
    {"エラー：\\fontの[ ]内の値が0～3の範囲を超えています",
     "ERROR: The value of \\font of[ ] inside exceeds 0-3"},
    {"エラー：\\fの「]」が見つかりません",
     "ERROR: Cannot find \\f of ]"},
    {"エラー：\\mの「]」が見つかりません",
     "ERROR: Cannot find \\m of ]"},
    {"エラー：\\-の数値が-100～100の範囲を超えています",
     "ERROR: The value of \\- of[ ] inside exceeds -100 - 100"},
    {"エラー：\\-の「]」が見つかりません",
     "ERROR: Cannot find \\- of ]"},
    {"エラー：\\spの「]」が見つかりません",
     "ERROR: Cannot find \\sp of ]"},
    {"エラー：\\spaceの「]」が見つかりません",
     "ERROR: Cannot find \\space of ]"},
    {"エラー：\\iの「]」が見つかりません",
     "ERROR: Cannot find \\i of ]"},
    // own wording
    {"エラー：文字列の展開結果が%dバイトを超えたため、それ以降を切り捨てました",
     "ERROR: The expanded text passed %d bytes; the rest was cut off"},
    {"エラー：文字列ピクチャー全体の文字列が%dMBを超えるため、ピクチャー%d～%dは表示しませんでした",
     "ERROR: The text pictures' texts would pass %d MB together; pictures %d to %d were not shown"},
    {"エラー：\\mxの「]」が見つかりません",
     "ERROR: Cannot find \\mx of ]"},
    {"エラー：\\myの「]」が見つかりません",
     "ERROR: Cannot find \\my of ]"},
    {"エラー：\\axの「]」が見つかりません",
     "ERROR: Cannot find \\ax of ]"},
    {"エラー：\\ayの「]」が見つかりません",
     "ERROR: Cannot find \\ay of ]"},
    {"エラー：\\wE[の「]」が見つかりません",
     "ERROR: Cannot find \\E of ]"},
    {"エラー：\\cE[の「]」が見つかりません",
     "ERROR: Cannot find \\cE of ]"},
    {"エラー：\\cS[の「]」が見つかりません",
     "ERROR: Cannot find \\cS of ]"},
    {"エラー：\\isize[の「]」が見つかりません",
     "ERROR: Cannot find \\isize of ]"},
    {"エラー：\\bx[の「]」が見つかりません",
     "ERROR: Cannot find \\bx of ]"},
    {"エラー：\\f+[の「]」が見つかりません",
     "ERROR: Cannot find \\f+ of ]"},
    {"エラー：\\pic[の「]」が見つかりません",
     "ERROR: Cannot find \\pic of ]"},
    // own wording
    {"■LoadGraphic error:動画ファイルは読み込めません",
     "LoadGraphic error: Movie files cannot be loaded"},
    {"[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。",
     "[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"},
    {"[ダウンロード] 文字列変数に受け取れるのは %d バイトまでです",
     "[Download] A string variable can receive at most %d bytes"},
    // own wording
    {"%s は通常のファイルではありません",
     "%s is not a regular file"},
    // own wording: a game file that could not be looked for, the program
    // having no file descriptor left (its limit of open files reached)
    {"%s を開けません：開いているファイルが多すぎます（ファイル記述子が尽きました）",
     "Cannot open %s: the program has run out of open files (file descriptors)"},
    // own wording: a game file missing because a link on its way is not
    // followed (the file's game path, the link's path on disk)
    {"%s を読み込めません：経由するシンボリックリンク %s がゲームのフォルダの外か存在しない場所を指すため、辿りません。\r\nこのファイルを使うには、リンクをゲームのフォルダの中だけを通る相対リンクにするか、ファイルそのものをゲームのフォルダに置いてください。",
     "Cannot read %s: it is reached through the symbolic link %s, which leads out of the game folder (or to nothing), so it is not followed.\r\nTo use the file, make the link a relative one that stays inside the game folder, or put the file itself in the game folder."},
    // own wording: a game file refused unread for its size (its size, and
    // the most a file of its kind holds), or for want of memory to hold it
    {"ファイルが大きすぎるため全体を読み込めません：%s（%s バイト。この種類のファイルは %s バイトまでです）",
     "file too large to read whole: %s (%s bytes, more than the %s a file of its kind holds)"},
    // own wording
    {"ファイルが大きすぎるため全体を読み込めません：%s",
     "file too large to read whole: %s"},
    // own wording: a file to be read as it plays (a compressed archived
    // file decoded as it is read) refused unread for its size
    {"ファイルが大きすぎるため再生できません：%s（%s バイト。この種類のファイルは %s バイトまでです）",
     "file too large to play: %s (%s bytes, more than the %s a file of its kind holds)"},
    // own wording: why a sound file's open ended short of its bytes
    {"中止しました（プログラムが終了するため）",
     "stopped: the program is ending"},
    // own wording
    {"アーカイブを読み込めませんでした。ディスクとアーカイブのファイルを確かめてください",
     "could not read the archive; check the disk and the archive file"},
    // own wording
    {"ファイルを読み込めませんでした。ディスクとファイルを確かめてください",
     "could not read the file; check the disk and the file"},
    // own wording: the decoded bytes of a long compressed archived file
    // found no room in the temporary folder (its path)
    {"一時ファイルを置く空きが %s にありません。アーカイブの中の圧縮された長い音楽と環境音は再生せず、ほかの長いファイルは戻って読むたびに最初から展開し直します。空き容量を増やすか、空きのあるフォルダを TMPDIR に指定してください",
     "no room for the temporary file in %s: long compressed music and ambience in archives are not played, and other long compressed files are decoded again from their start for every read behind. Free some disk space, or set TMPDIR to a folder with room"},
    // a long compressed music or ambience in an archive refused for want of
    // room on disk for its decode
    {"一時ファイルを置く空きがないため、アーカイブの中の圧縮された長い音声は再生しません",
     "no room on disk to keep its decode: a long compressed music or ambience in an archive is not played"},
};

}  // namespace

std::span<const CatalogRow> MapsAndMediaCatalogRows() { return kRows; }
