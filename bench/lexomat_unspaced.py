#!/usr/bin/env python3
"""A document in a script written without spaces between words, for timing
lexomat --unicode's word-break step: sentences of words drawn from a small
vocabulary, run together as the script writes them, a sentence mark after
each and a line every few sentences. The draws are seeded, so a size and a
script give the same bytes every time.
Usage: lexomat_unspaced.py ja|zh|th MIB > doc.txt"""
import random
import sys

WORDS = {
    "ja": ("東京 日本 首都 です は の を に が 私 学校 先生 学生 電車 駅 "
           "コーヒー テレビ 新聞 本 読む 食べる 飲む 行く 来る 見る 山 川 人々 "
           "時々 今日 明日 昨日 友達 会社 仕事 天気 雨 雪 春 夏 秋 冬").split(),
    "zh": ("我们 你们 他们 北京 上海 中国 大学 学习 中文 工作 朋友 今天 明天 "
           "昨天 喜欢 吃饭 喝茶 看书 电影 音乐 城市 国家 经济 发展 问题 时间 "
           "的 了 在 是 有 和 也 很 都 就").split(),
    "th": ("สวัสดี ครับ ค่ะ ฉัน ผม คุณ เขา ชอบ กิน ข้าว น้ำ ไป มา บ้าน โรงเรียน "
           "ประเทศ ไทย ภาษา เมือง ใหญ่ เล็ก วันนี้ พรุ่งนี้ เมื่อวาน ทำงาน เพื่อน "
           "หนังสือ อ่าน เขียน ดี มาก").split(),
}
MARK = {"ja": "。", "zh": "。", "th": " "}


def main():
    script, mib = sys.argv[1], float(sys.argv[2])
    rng = random.Random(24)
    words = WORDS[script]
    target = int(mib * (1 << 20))
    size = 0
    out = []
    while size < target:
        line = ""
        for _ in range(rng.randint(2, 4)):
            line += "".join(rng.choice(words) for _ in range(rng.randint(4, 12))) + MARK[script]
        line = line.rstrip() + "\n"
        out.append(line)
        size += len(line.encode())
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
