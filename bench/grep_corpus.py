#!/usr/bin/env python3
"""Writes the haystacks that bench/grep_compare.sh searches, the same bytes
every run: English-like prose, Russian-like prose (Cyrillic) and repeated
Unicode character records (data/ucd-5.1.0/chars.txt).

usage: grep_corpus.py OUTDIR [MEGABYTES]
"""
import os
import sys

ENGLISH = """the of and to a in that it was he his i had with you as for her at him
not but on is my be have which this by all said from she so they me were
there one would what no an or if we been upon out very up could into now
them then little man do their more some time are may well know about who
over before only like see such again than down any see good must other
these has our should never think come us street letter door room night
hand eyes face house morning evening window answered looked remarked asked
cried returned turned walked opened passed seemed appeared called followed
knew found thought stood heard began spoke lay sat took gave left brought
nothing something everything matter business case lady gentleman friend
young old small large strange singular remarkable curious terrible dreadful
reading writing walking sitting looking waiting thinking speaking standing
morning something nothing anything during following evening
extraordinary circumstances investigation notwithstanding understanding
disappointment correspondence particularly acquaintance considerable
unfortunately conversation nevertheless characteristic recollection
satisfaction interruption establishment distinguished accompanied
""".split()
NAMES = """Sherlock Holmes Watson Lestrade Hudson Moriarty Mycroft Irene Adler
Gregson Baker London Scotland Yard Baskerville Charing Cross Victoria
""".split()
RUSSIAN = """и в не на я быть он с что а по это она этот к но они мы как из у который
то за свой что весь год от так о для ты же все тот мочь вы человек такой
его сказать только или ещё бы себя один как уже до время если сам когда
другой вот говорить наш мой знать стать при чтобы дело жизнь кто первый
очень два день её новый рука даже во со раз где там под можно ну какой
после их работа без самый потом надо хотеть ли слово идти большой должен
место иметь ничто то сейчас тут лицо каждый друг нет теперь ни глаз тоже
тогда видеть вопрос через да здесь дом да сторона какой-то думать сделать
страна жить чем мир об последний случай голова более делать что-то
смотреть ребёнок просто конечно сила российский конец перед несколько
вид система всегда основной век кроме стоять улица письмо дверь комната
вечер утро окно ответил посмотрел спросил вернулся открыл странный
""".split()
RUSSIAN_NAMES = "Шерлок Холмс Ватсон Лестрейд Хадсон Мориарти Майкрофт Лондон".split()
HOSTS = ["bakerstreet.co.uk", "example.org", "yard.gov.uk", "mail.example.com"]


class Lcg:
    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return (self.state >> 33) % n


def prose(rng, size, words, names, line_width, extra):
    """Sentences of words wrapped at line_width characters, in paragraphs."""
    lines, line, total = [], [], 0
    width = 0
    sentence_start = True
    while total < size:
        kind = rng.below(100)
        if kind < 6:
            word = names[rng.below(len(names))]
            if names is NAMES and rng.below(25) == 0:
                word = "Sherlock Holmes"
        elif kind < 9 and extra is not None:
            word = extra(rng)
        else:
            word = words[rng.below(len(words))]
            if sentence_start:
                word = word[:1].upper() + word[1:]
        sentence_start = False
        if rng.below(12) == 0:
            word += "."
            sentence_start = True
        elif rng.below(15) == 0:
            word += ","
        if width + len(word) + 1 > line_width and line:
            text = " ".join(line)
            lines.append(text)
            total += len(text.encode()) + 1
            line, width = [], 0
            if rng.below(12) == 0:
                lines.append("")
                total += 1
        line.append(word)
        width += len(word) + 1
    return ("\n".join(lines) + "\n").encode()


def english_extra(rng):
    if rng.below(20) == 0:
        return "%s.%s@%s" % (ENGLISH[rng.below(len(ENGLISH))], NAMES[rng.below(len(NAMES))].lower(),
                             HOSTS[rng.below(len(HOSTS))])
    return "%d" % (1880 + rng.below(30))


def records(root, size):
    with open(os.path.join(root, "data", "ucd-5.1.0", "chars.txt"), "rb") as f:
        body = b"".join(line for line in f if not line.startswith(b"#"))
    return body * (size // len(body) + 1)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    size = int(float(sys.argv[2]) * 1000000) if len(sys.argv) > 2 else 24000000
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.makedirs(out, exist_ok=True)
    files = {
        "english.txt": lambda: prose(Lcg(1), size, ENGLISH, NAMES, 72, english_extra),
        "russian.txt": lambda: prose(Lcg(2), size, RUSSIAN, RUSSIAN_NAMES, 72, None),
        "records.txt": lambda: records(root, size),
    }
    for name, make in files.items():
        path = os.path.join(out, name)
        if not os.path.exists(path):
            data = make()
            with open(path + ".tmp", "wb") as f:
                f.write(data)
            os.replace(path + ".tmp", path)
    small = os.path.join(out, "small.txt")
    if not os.path.exists(small):
        with open(os.path.join(out, "english.txt"), "rb") as f:
            head = f.read(8192)
        with open(small, "wb") as f:
            f.write(head[: head.rfind(b"\n") + 1])


if __name__ == "__main__":
    main()
