/*
 * wordfreq.c - count how often each word occurs in the text read from
 * standard input, and print the most frequent ones.
 *
 * Words are runs of letters, folded to lower case. The table is a simple
 * open-addressing hash that doubles when it is three quarters full.
 *
 * Build: cc -O2 -o wordfreq wordfreq.c
 * Usage: wordfreq [-n COUNT] < file.txt
 */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define INITIAL_SLOTS	64
#define MAX_WORD	64

struct entry {
	char	*word;		/* the word, or NULL for a free slot */
	long	 count;		/* how often it was seen */
};

struct table {
	struct entry	*slots;
	size_t		 size;	/* number of slots, a power of two */
	size_t		 used;	/* number of words stored */
};

static unsigned long
hash(const char *s)
{
	unsigned long h = 5381;

	while (*s)
		h = h * 33 + (unsigned char)*s++;
	return h;
}

static int
table_init(struct table *t, size_t size)
{
	t->slots = calloc(size, sizeof *t->slots);
	if (t->slots == NULL)
		return -1;
	t->size = size;
	t->used = 0;
	return 0;
}

static struct entry *
table_find(struct table *t, const char *word)
{
	size_t i = hash(word) & (t->size - 1);

	while (t->slots[i].word != NULL && strcmp(t->slots[i].word, word) != 0)
		i = (i + 1) & (t->size - 1);
	return &t->slots[i];
}

static int
table_grow(struct table *t)
{
	struct table bigger;
	size_t i;

	if (table_init(&bigger, t->size * 2) != 0)
		return -1;
	for (i = 0; i < t->size; i++) {
		if (t->slots[i].word != NULL) {
			*table_find(&bigger, t->slots[i].word) = t->slots[i];
			bigger.used++;
		}
	}
	free(t->slots);
	*t = bigger;
	return 0;
}

static int
table_add(struct table *t, const char *word)
{
	struct entry *e;

	if ((t->used + 1) * 4 > t->size * 3 && table_grow(t) != 0)
		return -1;
	e = table_find(t, word);
	if (e->word == NULL) {
		e->word = strdup(word);
		if (e->word == NULL)
			return -1;
		t->used++;
	}
	e->count++;
	return 0;
}

static int
by_count(const void *a, const void *b)
{
	const struct entry *x = a, *y = b;

	if (x->count != y->count)
		return x->count < y->count ? 1 : -1;
	return strcmp(x->word, y->word);
}

int
main(int argc, char **argv)
{
	struct table t;
	char word[MAX_WORD];
	size_t len = 0, i, n;
	long show = 20;
	int c;

	if (argc == 3 && strcmp(argv[1], "-n") == 0)
		show = strtol(argv[2], NULL, 10);
	else if (argc != 1) {
		fprintf(stderr, "usage: wordfreq [-n COUNT] < file\n");
		return 2;
	}
	if (table_init(&t, INITIAL_SLOTS) != 0)
		goto nomem;

	while ((c = getchar()) != EOF || len > 0) {
		if (c != EOF && isalpha(c)) {
			if (len < MAX_WORD - 1)
				word[len++] = (char)tolower(c);
			continue;
		}
		if (len > 0) {
			word[len] = '\0';
			if (table_add(&t, word) != 0)
				goto nomem;
			len = 0;
		}
		if (c == EOF)
			break;
	}

	/* Pack the used slots to the front and sort them. */
	for (i = 0, n = 0; i < t.size; i++)
		if (t.slots[i].word != NULL)
			t.slots[n++] = t.slots[i];
	qsort(t.slots, n, sizeof *t.slots, by_count);

	for (i = 0; i < n && (long)i < show; i++)
		printf("%7ld\t%s\n", t.slots[i].count, t.slots[i].word);
	return 0;

nomem:
	fprintf(stderr, "wordfreq: out of memory\n");
	return 1;
}
